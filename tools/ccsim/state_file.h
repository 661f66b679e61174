#pragma once
// The device state as a text file a person can read and edit:
//
//   # comment
//   address = 5
//   serial = 12345678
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
