#pragma once
// The configuration page's device values and the texts its rows show for them: the interface record, the
// type word, the release date, the software version with its checksum verdict and the controller modes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/controller_pages/gsm_blocks.h"
#include "core/controller_pages/module_capability.h"
#include "core/protocol/device.h"

namespace tsk {

// Parameters the page reads and writes besides the identity ones of device.h.
inline constexpr uint8_t kParamVersionText = kParamSoftwareVersion;  // 4 bytes of text at each index
inline constexpr uint8_t kParamControllerMode =
    kParamModuleCapability;  // index 0 capability, 1..3 u16 periods
inline constexpr uint8_t kGsmModemIdIndex = kGsmSlotIndexes[0].modemId;

inline constexpr size_t kTypeTextLength = 16;
inline constexpr size_t kSerialTextLength = 10;
inline constexpr size_t kVersionTextLength = 4;
inline constexpr size_t kUserIdLength = 8;

// Ports of the interface record: the controller's main and GSM interfaces, the meter's extra ports.
inline constexpr uint8_t kPortMain = 0;
inline constexpr uint8_t kPortGsm = 2;

// Parameter 0x44 indexes of the three meter timings, in milliseconds.
inline constexpr uint8_t kPollPeriodIndex = 1;
inline constexpr uint8_t kAnswerTimeoutIndex = 2;
inline constexpr uint8_t kCommandDelayIndex = 3;

// The settings of one port (parameter 0x17), 6 bytes.
struct TInterfaceRecord {
    static constexpr size_t kSize = 6;

    uint16_t baudRate = 0;  // the number itself, e.g. 9600
    uint8_t type = 0;       // index into kInterfaceTypeItems
    uint8_t reserved = 0;   // carried unchanged
    uint8_t parity = 0;     // 0 none, 1 odd, 2 even
    uint8_t stopBits = 1;   // 1 or 2

    static TInterfaceRecord FromBytes(const uint8_t* bytes);  // kSize bytes
    std::array<uint8_t, kSize> Bytes() const;

    friend bool operator==(const TInterfaceRecord&, const TInterfaceRecord&) = default;
};

// A text field of a reply: at most length bytes, up to the first NUL, CP1251 to UTF-8.
std::string ReplyText(std::span<const uint8_t> reply, size_t length);

// A type word as 4 upper-case hex digits: 0x0101 -> "0101".
std::string TypeWordText(uint16_t type);
// The date of a DeviceDateTime as "dd-mm-yy"; a zero day or month counts as 1, a date that cannot be
// formed shows as 01-01-00.
std::string ReleaseDateText(std::span<const uint8_t, 6> bytes);
// "0512 (CRC=ABCD - верное)": the stored checksum, and whether it equals the computed one.
std::string VersionText(std::string_view version, std::string_view computedCrc, std::string_view storedCrc);

// Whether the modem identification names an M95 or a UC200T, which have no CSD.
bool ModemLacksCsd(std::string_view modemId);
// "Режимы контроллера" from the capability record (kCapabilitySize bytes at least).
std::string ControllerModesText(std::span<const uint8_t> capability, bool modemLacksCsd);

// The interface type as its pick-list item, "?" beyond the list.
std::string InterfaceTypeText(uint8_t type);
// The parity and stop bits as their pick-list items; empty when the device holds no such value.
std::string ParityText(uint8_t parity);
std::string StopBitsText(uint8_t stopBits);

// Meters of types 257 and 262 have two extra ports, at indexes 2 and 3; the others one, at index 0.
bool MeterHasTwoExtraPorts(uint16_t meterType);
uint8_t MeterExtraPort1Index(uint16_t meterType);
inline constexpr uint8_t kMeterExtraPort2Index = 3;
// The type of a meter's extra port as the meter numbers its interfaces.
std::string MeterInterfaceTypeText(uint16_t meterType, uint8_t type);

}  // namespace tsk
