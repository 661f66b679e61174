#pragma once
// The device state as a text file a person can read and edit:
//
//   # comment
//   address = 5
//   serial = 12345678
//   protect = 1                  writes need a password session
//   clock_offset = -3600         device clock = host local time + seconds
//   password 0 = 32 34 36 38 31 33 35 37     level 0 main, 1 additional (eight hex bytes)
//   error 0x55 = 7               reads and writes of parameter 0x55 (decimal or 0x hex) answer status 7
//   controller 20 0 = 30 35 31 32     target, parameter, index (decimal) = value (hex bytes)
//   meter 0 0 = 01 01
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "ccsim/device_state.h"

namespace ccsim {

struct StateProblem {
    size_t line = 0;  // 1-based
    std::string message;
};

struct StateText {
    DeviceState state;                   // starts from the default identity and no parameters
    std::vector<StateProblem> problems;  // the lines named here were skipped
};

StateText ParseStateText(const std::vector<std::string>& lines);
std::string FormatStateText(const DeviceState& state);

// nullopt when the file does not exist. Skipped lines are reported on errors as "PATH:N: ...".
// Raises tsk::TError when the file exists but cannot be read.
std::optional<DeviceState> LoadStateFile(const std::string& path, std::ostream& errors);

// Replaces the file atomically; raises tsk::TError on failure.
void SaveStateFile(const std::string& path, const DeviceState& state);

}  // namespace ccsim
