#pragma once
// Writing the configuration back: each value is compared with what the device holds and sent only where it
// differs, after the password its parameter needs.
#include <cstdint>
#include <optional>
#include <string>

#include "core/controller_pages/config_codec.h"
#include "core/controller_pages/config_rows.h"
#include "core/protocol/device.h"

namespace tsk {

// An interface as the rows set it; its type and reserved byte stay as the device has them.
struct TInterfaceChoice {
    uint16_t baudRate = 0;
    uint8_t parity = 0;
    uint8_t stopBits = 1;

    TInterfaceRecord Applied(TInterfaceRecord device) const;
};

// Everything a write sends, taken from the rows before anything goes to the device.
struct TConfigWriteRows {
    std::string userId;  // CP1251, exactly 8 bytes
    TInterfaceChoice main;
    TInterfaceChoice gsm;
    uint16_t pollPeriod = 0;
    uint16_t answerTimeout = 0;
    uint16_t commandDelay = 0;
    std::string meterUserId;  // CP1251, exactly 8 bytes
    uint8_t meterAddress = 0;
    TInterfaceChoice port1;
    std::optional<TInterfaceChoice> port2;  // only meters with two extra ports have it
};

// Raises the message of the first row, in the order of the write, that cannot be sent.
TConfigWriteRows ParseWriteRows(const TConfigValues& values, bool withPort2);

// Writes what differs: the controller's values, then the meter's, each side ending its password session.
// Every row is checked before the first request is sent, so a value that cannot be sent writes nothing.
// Nothing is written when the device is not a controller (the user has been told): false then. A device error stops
// the write where it happens; what was written before stays written.
bool WriteConfiguration(TDevice& device, const TConfigValues& values);

}  // namespace tsk
