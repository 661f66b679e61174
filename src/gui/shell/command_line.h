#pragma once
// The program's command line after its own options: phase switches, then an optional macro file.
#include <QString>
#include <QStringList>

namespace tsk::gui {

struct TPhaseSwitches {
    int phase = 0;           // 0 the sum of the phases, 1..3 phase A..C
    QString firstNonSwitch;  // the argument that ended the scan; empty when none did
};

// From the first argument: blank arguments are skipped, "/1" or "/A" select phase 1, "/2" or "/B" phase 2,
// "/3" or "/C" phase 3 (exact and case-sensitive), other "/" arguments are ignored, and the first argument
// not starting with "/" ends the scan. So does the full name of an existing file, which starts with "/"
// on this system.
TPhaseSwitches ScanPhaseSwitches(const QStringList& arguments);

// True when the text names an existing file whose extension, in any letter case, is ".kzm".
bool IsMacroFile(const QString& path);

}  // namespace tsk::gui
