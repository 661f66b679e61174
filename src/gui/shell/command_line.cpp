#include "gui/shell/command_line.h"

#include <QFileInfo>

namespace tsk::gui {

namespace {

// The phase a switch selects; -1 for any other argument.
int PhaseOf(const QString& argument) {
    if (argument == QLatin1String("/1") || argument == QLatin1String("/A")) return 1;
    if (argument == QLatin1String("/2") || argument == QLatin1String("/B")) return 2;
    if (argument == QLatin1String("/3") || argument == QLatin1String("/C")) return 3;
    return -1;
}

}  // namespace

TPhaseSwitches ScanPhaseSwitches(const QStringList& arguments) {
    TPhaseSwitches result;
    for (const QString& argument : arguments) {
        if (argument.trimmed().isEmpty()) continue;
        // Here a file's full name starts with "/" too: an existing file is the file, not a switch.
        if (!argument.startsWith(u'/') || (PhaseOf(argument) < 0 && QFileInfo::exists(argument))) {
            result.firstNonSwitch = argument;
            break;
        }
        if (const int phase = PhaseOf(argument); phase > 0) result.phase = phase;
    }
    return result;
}

bool IsMacroFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && path.endsWith(QLatin1String(".kzm"), Qt::CaseInsensitive);
}

}  // namespace tsk::gui
