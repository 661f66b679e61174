#pragma once
// What a simulated device remembers: its identity and the parameters of the controller and of the meter
// behind it. This is exactly what the state file holds.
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
inline constexpr size_t kMaxValueLength =
    tsk::kFrameBufferSize - tsk::FrameOverhead(tsk::FrameLayout::ExtSerial) - 3;

struct ParamKey {
    Target target = Target::Meter;
    uint8_t parameter = 0;
    uint8_t index = 0;
    friend auto operator<=>(const ParamKey&, const ParamKey&) = default;
};

using ParameterStore = std::map<ParamKey, std::vector<uint8_t>>;

struct DeviceState {
    Identity identity;
    ParameterStore parameters;
};

// A fresh device as it leaves the factory: default identity and the parameters every client reads first.
DeviceState FactoryState();

}  // namespace ccsim
