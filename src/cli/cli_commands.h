#pragma once
// The commands of tsk550-cli. Each returns its exit code; errors propagate as exceptions:
// TUsageError (1), TDeviceException (3), TError (2; 1 before the line was opened).
#include <optional>
#include <string>

#include "cli/cli_options.h"
#include "cli/terminal_ui.h"

namespace tsk::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitFailed = 2;
inline constexpr int kExitRefused = 3;

int ListPorts();
// The profile the options name, parsed once; nullopt after its error was printed (exit code 1).
std::optional<std::string> CheckedProfile(const TCliOptions& options);
// exchange, identify, version, read, write, time, synctime, passwd
int RunDeviceCommand(const TCliOptions& options, TTerminalUi& ui);

}  // namespace tsk::cli
