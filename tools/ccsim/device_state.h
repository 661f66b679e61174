#pragma once
// What a simulated device remembers: its identity, the parameters of the controller and of the meter
// behind it, its passwords, its clock and the refusals it was told to give. This is exactly what the state
// file holds.
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/protocol/frame.h"

namespace ccsim {

// The two parameter sets a controller answers for: its own (reached after the pre-command) and the meter's.
enum class Target : uint8_t { Controller, Meter };

std::string_view TargetName(Target target);

using SerialNumber = std::array<char, tsk::kSerialNumberLength>;

// Our own serial number must be eight printable characters; '?' is the requests' wildcard, so it is out.
bool IsValidSerialNumber(std::string_view text);
SerialNumber ToSerialNumber(std::string_view text);  // text must be valid

struct Identity {
    uint8_t netAddress = 5;
    SerialNumber serialNumber = {'1', '2', '3', '4', '5', '6', '7', '8'};
};

// Longest value the device keeps: a read reply carrying it must still fit a frame in the widest layout.
inline constexpr size_t kMaxValueLength = tsk::FactsOf(tsk::FrameLayout::ExtSerial).MaxReplyData();

struct ParamKey {
    Target target = Target::Meter;
    uint8_t parameter = 0;
    uint8_t index = 0;
    friend auto operator<=>(const ParamKey&, const ParamKey&) = default;
};

using ParameterStore = std::map<ParamKey, std::vector<uint8_t>>;

// Parameters the device treats apart from its store.
inline constexpr uint8_t kClockParameter = 32;     // six bytes: sec, min, hour, day, month, year - 2000
inline constexpr uint8_t kPasswordParameter = 37;  // index = level, eight bytes; write only

inline constexpr size_t kPasswordLength = 8;
using Password = std::array<uint8_t, kPasswordLength>;
inline constexpr Password kFactoryPassword = {'2', '4', '6', '8', '1', '3', '5', '7'};

struct DeviceState {
    Identity identity;
    ParameterStore parameters;
    // Level 0 (main) and level 1 (additional); one pair serves the controller and the meter.
    std::array<Password, 2> passwords = {kFactoryPassword, kFactoryPassword};
    // On: a write needs a password session (the password change always does).
    bool writeProtect = false;
    // The device clock runs at the host's local time plus this many seconds.
    int64_t clockOffsetSeconds = 0;
    // parameter -> status: every read and write of that parameter is refused with it.
    std::map<uint8_t, uint8_t> forcedStatus;
};

// A fresh device as it leaves the factory: default identity and the parameters every client reads first.
DeviceState FactoryState();

}  // namespace ccsim
