#include "ccsim/seed_config.h"

#include <string>
#include <string_view>
#include <vector>

#include "ccsim/device_model.h"
#include "core/text/cp1251.h"

namespace ccsim {
namespace {

constexpr uint8_t kTypeText = 0x11;
constexpr uint8_t kSerialText = 0x12;
constexpr uint8_t kReleaseDate = 0x13;
constexpr uint8_t kVersion = 0x14;
constexpr uint8_t kNetAddress = 0x15;
constexpr uint8_t kUserId = 0x16;
constexpr uint8_t kInterface = 0x17;
constexpr uint8_t kControllerMode = 0x44;
constexpr uint8_t kGsm = 0x45;
constexpr uint8_t kModemIdIndex = 250;

// A text field of the device: CP1251, padded with blanks to size (no padding when size is 0).
std::vector<uint8_t> Text(std::string_view utf8, size_t size = 0) {
    std::string bytes = tsk::Utf8ToCp1251(utf8);
    if (size > bytes.size()) bytes.resize(size, ' ');
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> Word(uint16_t value) {
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

// Port settings: baud rate (u16), interface type, a byte the device keeps for itself, parity, stop bits.
std::vector<uint8_t> Interface(uint16_t baud, uint8_t type, uint8_t parity, uint8_t stopBits) {
    return {static_cast<uint8_t>(baud & 0xFF), static_cast<uint8_t>(baud >> 8), type, 0x00, parity, stopBits};
}

// The GSM module: its name, slot 1 fitted, SMS, GPRS and the router available, module type 2 (GSM).
std::vector<uint8_t> Capability() {
    std::vector<uint8_t> record = Text("TSK-GSM", 8);
    record.insert(record.end(), {0x01, 0x07, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
    return record;
}

void Put(ParameterStore& store, Target target, uint8_t parameter, uint8_t index, std::vector<uint8_t> value) {
    store[{target, parameter, index}] = std::move(value);
}

// Size of each value a write may change; a write of another size is refused.
struct WritableValue {
    uint8_t parameter;
    size_t size;
};
constexpr WritableValue kWritable[] = {{kNetAddress, 1}, {kUserId, 8}, {kInterface, 6}};

}  // namespace

void AddConfigSeeds(ParameterStore& p) {
    const Target c = Target::Controller;
    const Target m = Target::Meter;

    Put(p, c, kTypeText, 0, Text("ТСК-550 GSM", 16));
    Put(p, c, kSerialText, 0, Text("0012345678"));
    Put(p, c, kReleaseDate, 0, {0, 0, 9, 15, 3, 21});  // 15 March 2021
    // Version 0512 (the seed table's), and the program checksum the controller computes and the one stored.
    Put(p, c, kVersion, 1, Text("A5C3"));
    Put(p, c, kVersion, 2, Text("A5C3"));
    Put(p, c, kUserId, 0, Text("KV-00017"));
    Put(p, c, kInterface, 0, Interface(9600, 1, 0, 1));   // main: RS485, 9600, no parity, 1 stop bit
    Put(p, c, kInterface, 2, Interface(38400, 0, 0, 1));  // GSM module: RS232, 38400
    Put(p, c, kControllerMode, 0, Capability());
    Put(p, c, kControllerMode, 1, Word(10000));  // meter polling period, ms
    Put(p, c, kControllerMode, 2, Word(1000));   // meter answer time-out, ms
    Put(p, c, kControllerMode, 3, Word(20));     // delay between meter commands, ms
    Put(p, c, kGsm, kModemIdIndex, Text("M95FAR02A08"));

    // The meter (type 0x0101, with two extra ports at indexes 2 and 3).
    Put(p, m, kTypeText, 0, Text("МИР С-04", 16));
    Put(p, m, kSerialText, 0, Text("0087654321"));
    Put(p, m, kReleaseDate, 0, {0, 30, 14, 2, 11, 20});  // 2 November 2020
    Put(p, m, kNetAddress, 0, {5});
    Put(p, m, kUserId, 0, Text("00000017"));
    Put(p, m, kInterface, 0, Interface(9600, 1, 2, 1));  // the one extra port of other meter types
    Put(p, m, kInterface, 2, Interface(9600, 1, 2, 1));  // RS485, 9600, even parity
    Put(p, m, kInterface, 3, Interface(2400, 3, 0, 1));  // not used
}

std::optional<uint8_t> ConfigWriteRefusal(Target target, uint8_t parameter, uint8_t index, size_t length) {
    // The device type word and the software version stay writable: tests make the device any type that way.
    const bool readOnly = parameter == kTypeText || parameter == kSerialText || parameter == kReleaseDate ||
                          (target == Target::Controller && parameter == kControllerMode && index == 0);
    if (readOnly) return kStatusFunctionUnavailable;
    if (target == Target::Controller && parameter == kControllerMode && index <= 3 && length != 2) {
        return kStatusArgumentUnavailable;
    }
    for (const WritableValue& value : kWritable) {
        if (value.parameter == parameter && (parameter != kNetAddress || index == 0) &&
            length != value.size) {
            return kStatusArgumentUnavailable;
        }
    }
    return std::nullopt;
}

}  // namespace ccsim
