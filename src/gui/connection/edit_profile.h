#pragma once
// Editing a profile line in the connection dialog.
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tsk::gui {

class TConfigDlg;

// Runs the dialog prepared from the profile: shows it modally by default, or hands it to run (tests).
// Returns the new profile line, or an empty text when the dialog was cancelled. A profile that does not
// parse opens the dialog with every editor at its defaults.
// search: what "Найти" runs (the profile line in, the serial numbers found out); none hides the button.
using TConfigDlgRunner = std::function<int(TConfigDlg&)>;
using TSerialSearch = std::function<std::vector<std::string>(const std::string& profile)>;
std::string EditProfile(QWidget* parent, const QString& title, const std::string& profileText,
                        const TConfigDlgRunner& run = {}, const TSerialSearch& search = {});

}  // namespace tsk::gui
