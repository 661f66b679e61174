/*
 * Builds what a shared line carries when several simulated devices answer at once, and parses the
 * list of serial numbers given for the devices on the bus.
 */
#include "ccsim/bus.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ccsim {

std::vector<uint8_t> GarbleTogether(const std::vector<std::vector<uint8_t>>& replies) {
    std::vector<uint8_t> line;
    for (const auto& reply : replies) {
        // {0xF0, 0x3C} and {0x0F} give {0x00, 0x3C}: the overlap is ANDed and the longer tail is
        // kept; no replies give an empty line.
        const size_t common = std::min(line.size(), reply.size());
        for (size_t i = 0; i < common; ++i) line[i] &= reply[i];
        if (reply.size() > line.size())
            line.insert(line.end(), reply.begin() + static_cast<long>(common), reply.end());
    }
    return line;
}

std::vector<SerialNumber> ParseBusSerials(std::string_view text) {
    std::vector<SerialNumber> serials;
    // Every item goes through IsValidSerialNumber, including one left empty by a trailing comma.
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        if (!IsValidSerialNumber(item)) {
            throw std::invalid_argument("\"" + std::string(item) +
                                        "\" is not 8 printable characters without '?'");
        }
        const SerialNumber serial = ToSerialNumber(item);
        // A linear search keeps the list in the given order and rejects a repeat.
        if (std::find(serials.begin(), serials.end(), serial) != serials.end()) {
            throw std::invalid_argument("serial number " + std::string(item) + " given twice");
        }
        serials.push_back(serial);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return serials;
}

}  // namespace ccsim
