#pragma once
// Passwords the program is given: out of other users' sight while held, overwritten when done with.
#include <optional>
#include <string>

namespace tsk {

// The environment variable scripts hand a device password in.
inline constexpr const char* kPasswordVariable = "TSK550_PASSWORD";

// From the first call on the process is not dumpable: no core file, no ptrace attach by other processes,
// its /proc files readable by root only.
void HoldSecret();

// Overwrites the characters of the text, then empties it.
void Wipe(std::string& text);

// Overwrites a command-line argument where it stands, so that /proc/PID/cmdline no longer shows it.
void WipeArgument(char* argument);

// The first line of a password file, without its line end; a pipe (--password-file <(command)) is read as
// well as a file. Raises TError when it cannot be read, is empty or holds no line within 4 KB.
std::string ReadPasswordFile(const std::string& path);

// The value of kPasswordVariable, taken out of the environment so that child processes never see it;
// std::nullopt when it is not set.
std::optional<std::string> TakeEnvironmentPassword();

}  // namespace tsk
