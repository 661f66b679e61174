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

// An interface as the rows set it; its type and reserved byte stay as the device has them, and so does a
// field left empty (a value read from the device that the page cannot name, and the user did not touch).
struct TInterfaceChoice {
    std::optional<uint16_t> baudRate;
    std::optional<uint8_t> parity;
    std::optional<uint8_t> stopBits;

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

// Raises the message of the first row, in the order of the write, that cannot be sent. asRead holds the
// values of the last read, if there was one: a row still holding what the device gave is sent as it is
// (a port speed beyond the pick list, a timing below the editor's minimum) and never blocks the write;
// the editor's limits hold for what the user changed.
TConfigWriteRows ParseWriteRows(const TConfigValues& values, bool withPort2,
                                const TConfigValues* asRead = nullptr);

// Writes what differs: the controller's values, then the meter's, each side ending its password session.
// Every row is checked before the first request is sent, so a value that cannot be sent writes nothing.
// Returns how many values were sent. Nothing is written when the device is not a controller (the user has
// been told): nullopt then. A device error stops the write where it happens; what was written before stays
// written.
std::optional<int> WriteConfiguration(TDevice& device, const TConfigValues& values,
                                      const TConfigValues* asRead = nullptr);

}  // namespace tsk
