#pragma once
// Several devices on one line. A frame reaches every device; when more than one answers, their replies
// go out on the line at the same moment and the receiver sees them garbled together.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ccsim/device_state.h"

namespace ccsim {

// The line as the receiver sees overlapping transmissions: an idle line is high and any driver pulling a
// bit low wins, so the bytes combine with AND; a longer reply's tail goes out alone.
std::vector<uint8_t> GarbleTogether(const std::vector<std::vector<uint8_t>>& replies);

// A list of serial numbers "SSSSSSSS,SSSSSSSS,...": each valid and all different. Raises
// std::invalid_argument with a message for the user.
std::vector<SerialNumber> ParseBusSerials(std::string_view text);

}  // namespace ccsim
