#pragma once
// Path of the program's settings file (ini). Process-wide: chosen once at start-up (--config),
// opened, used and released at each use by whoever needs a setting.
#include <string>

namespace tsk {

// The settings file in force: the one set with SetSettingsFilePath, else tsk550.cfg beside the executable.
std::string SettingsFilePath();
void SetSettingsFilePath(const std::string& path);

// Folder of the running executable (with no trailing slash); "." when it cannot be found.
std::string ExecutableFolder();

}  // namespace tsk
