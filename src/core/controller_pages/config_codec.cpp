/*
 * Decodes the configuration page's device bytes into the texts its rows show: the 6-byte interface
 * record both ways, CP1251 text fields, the type word, the release date, the version with its
 * checksum verdict, the controller modes from the capability record and the pick-list texts of
 * interface type, parity and stop bits. Meter ports depend on the meter type: types 257 and 262
 * use ports 2 and 3, and types 258 and 513..522 name interface types with lists of their own.
 */
#include "core/text/plain_text.h"
#include "core/controller_pages/config_codec.h"

#include <algorithm>
#include <cstdio>

#include "core/controller_pages/config_rows.h"
#include "core/protocol/device_date_time.h"
#include "core/text/cp1251.h"

namespace tsk {
namespace {

constexpr uint8_t kModuleTypeGsm = 2;
constexpr uint8_t kMaxModuleType = 8;
// Offsets within the capability record: the identification text at 0, the GSM slot bits at 8, the
// service bits at 9 and the module type at 12.
constexpr size_t kModuleIdOffset = 0;
constexpr size_t kModuleSlotsOffset = 8;
constexpr size_t kModuleServicesOffset = 9;
constexpr size_t kModuleTypeOffset = 12;

constexpr uint16_t kMeterTwoPortsA = 257;
constexpr uint16_t kMeterTwoPortsB = 262;
constexpr uint16_t kMeterCurrentLoop = 258;
constexpr uint16_t kMeterFamilyFirst = 513;
constexpr uint16_t kMeterFamilyLast = 522;

std::string TwoDigits(int n) {
    char buf[8];
    // n % 100 keeps two digits, so a year 2007 shows as 07.
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

}  // namespace

TInterfaceRecord TInterfaceRecord::FromBytes(const uint8_t* bytes) {
    TInterfaceRecord r;
    // The baud rate is little-endian: bytes 0x80, 0x25 give 0x2580, that is 9600.
    r.baudRate = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    r.type = bytes[2];
    r.reserved = bytes[3];
    r.parity = bytes[4];
    r.stopBits = bytes[5];
    return r;
}

std::array<uint8_t, TInterfaceRecord::kSize> TInterfaceRecord::Bytes() const {
    return {static_cast<uint8_t>(baudRate & 0xFF),
            static_cast<uint8_t>(baudRate >> 8),
            type,
            reserved,
            parity,
            stopBits};
}

std::string ReplyText(std::span<const uint8_t> reply, size_t length) {
    // first() is bounded by reply.size(), so a reply shorter than length is taken whole and never
    // read past its end.
    const auto field = reply.first(std::min(length, reply.size()));
    // The text ends at the first NUL; with none, the whole field is taken.
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return Cp1251ToUtf8(std::string(field.begin(), end));
}

std::string TypeWordText(uint16_t type) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(type));
    return buf;
}

std::string ReleaseDateText(std::span<const uint8_t, 6> bytes) {
    const TDateTimeParts parts = DecodeDeviceDateTimeParts(DeviceDateTime::FromBytes(bytes.data()));
    return TwoDigits(parts.day) + "-" + TwoDigits(parts.month) + "-" + TwoDigits(parts.year);
}

std::string VersionText(std::string_view version, std::string_view computedCrc, std::string_view storedCrc) {
    std::string text = std::string(version) + " (CRC=" + std::string(storedCrc);
    // The verdict compares the two checksum texts as read, character for character.
    text += storedCrc == computedCrc ? " - верное)" : " - неверное)";
    return text;
}

bool ModemLacksCsd(std::string_view modemId) {
    return modemId.find("M95") != std::string_view::npos || modemId.find("UC200T") != std::string_view::npos;
}

std::string ControllerModesText(std::span<const uint8_t> capability, bool modemLacksCsd) {
    uint8_t moduleType = capability[kModuleTypeOffset];
    // Module types above 8 count as no module and show "нет" like type 0.
    if (moduleType > kMaxModuleType) moduleType = 0;
    if (moduleType == 0) return "нет";

    const std::string id = std::string(
        TrimBlanks(ReplyText(capability.subspan(kModuleIdOffset, kCapabilityIdLength), kCapabilityIdLength)));
    // Example: id "ABC" starts the text as ID="ABC", CFG=( and an empty id as CFG=( alone; the
    // closing parenthesis is added for every module type, so a module other than GSM shows CFG=().
    std::string text = id.empty() ? "CFG=(" : "ID=\"" + id + "\", CFG=(";
    if (moduleType == kModuleTypeGsm) {
        const uint8_t slots = capability[kModuleSlotsOffset];
        const uint8_t services = capability[kModuleServicesOffset];
        std::string list;
        const auto add = [&list](const char* item) {
            if (!list.empty()) list += ",";
            list += item;
        };
        // Example: slots 0x03, services 0x05 and a modem with CSD give the list
        // GSM1+GSM2,CSD,SMS,ROUTER; slots 0x02 alone give GSM2.
        if (slots & 0x01)
            add((slots & 0x02) ? "GSM1+GSM2" : "GSM1");
        else if (slots & 0x02)
            add("GSM2");
        if (!modemLacksCsd) add("CSD");
        if (services & 0x01) add("SMS");
        if (services & 0x02) add("GPRS");
        if (services & 0x04) add("ROUTER");
        text += list;
    }
    return text + ")";
}

std::string InterfaceTypeText(uint8_t type) {
    return type < std::size(kInterfaceTypeItems) ? kInterfaceTypeItems[type] : "?";
}

std::string ParityText(uint8_t parity) {
    return parity < std::size(kParityItems) ? kParityItems[parity] : std::string();
}

std::string StopBitsText(uint8_t stopBits) {
    // Stop bits count from 1: value 1 picks the first item, while 0 or a value beyond the list
    // gives an empty text.
    return stopBits >= 1 && stopBits <= std::size(kStopBitsItems) ? kStopBitsItems[stopBits - 1]
                                                                  : std::string();
}

bool MeterHasTwoExtraPorts(uint16_t meterType) {
    return meterType == kMeterTwoPortsA || meterType == kMeterTwoPortsB;
}

uint8_t MeterExtraPort1Index(uint16_t meterType) { return MeterHasTwoExtraPorts(meterType) ? 2 : 0; }

std::string MeterInterfaceTypeText(uint16_t meterType, uint8_t type) {
    if (meterType == kMeterCurrentLoop) {
        switch (type) {
            case 1: return "MBUS";
            case 2: return "Токовая петля";
            case 3: return "RS485";
            default: return "нет";
        }
    }
    // This family differs from type 258 only in that type 2 means RS232 instead of the current
    // loop.
    if (meterType >= kMeterFamilyFirst && meterType <= kMeterFamilyLast) {
        switch (type) {
            case 1: return "MBUS";
            case 2: return "RS232";
            case 3: return "RS485";
            default: return "нет";
        }
    }
    // Every other meter type uses the controller's own interface list.
    return InterfaceTypeText(type);
}

}  // namespace tsk
