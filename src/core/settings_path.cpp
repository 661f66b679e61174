/*
 * Finds the settings file. A path stored by SetSettingsFilePath wins; otherwise tsk550.cfg in the
 * folder /proc/self/exe points into.
 */
#include "core/settings_path.h"

#include <unistd.h>

#include <climits>

namespace tsk {
namespace {
std::string g_settingsPath;
}

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    // readlink does not terminate the buffer, so the string is built from the length n.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // A binary directly under "/" yields "/", not an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SettingsFilePath() {
    if (!g_settingsPath.empty()) return g_settingsPath;
    return ExecutableFolder() + "/tsk550.cfg";
}

void SetSettingsFilePath(const std::string& path) { g_settingsPath = path; }

}  // namespace tsk
