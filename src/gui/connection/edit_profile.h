#pragma once
// Editing a profile line in the connection dialog.
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace tsk::gui {

class TConfigDlg;

// Runs the dialog prepared from the profile: shows it modally by default, or hands it to run (tests).
// Returns the new profile line, or an empty text when the dialog was cancelled. A profile that does not
// parse opens the dialog with every editor at its defaults.
using TConfigDlgRunner = std::function<int(TConfigDlg&)>;
std::string EditProfile(QWidget* parent, const QString& title, const std::string& profileText,
                        const TConfigDlgRunner& run = {});

}  // namespace tsk::gui
