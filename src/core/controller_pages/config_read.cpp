/*
 * Fills the configuration page's values by reading the controller first and then the meter behind
 * it, storing each row's text at that row's number. ReadConfiguration identifies the controller
 * first and returns nothing when the device is not one. The controller side reads identity,
 * version and checksums, user id, the main and GSM interfaces, modes and three timings; the meter
 * side turns controller mode off and reads the same identity parameters, its address and its extra
 * ports. Apart from the modem question, an error in any read propagates and no values are
 * returned.
 */
#include "core/controller_pages/config_read.h"

#include <string>

#include "core/controller_pages/config_codec.h"
#include "core/controller_pages/config_device.h"
#include "core/error.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

constexpr uint8_t kVersionIndex = 0;
constexpr uint8_t kComputedCrcIndex = 1;
constexpr uint8_t kStoredCrcIndex = 2;

void Put(TConfigValues& values, int row, std::string text) {
    values[static_cast<size_t>(row)] = std::move(text);
}

// A user identifier without the blanks that pad it to 8 characters: its editor then takes more characters
// at the end, and a write pads it again, so an identifier left alone is not sent.
std::string UserIdText(TDevice& device) {
    std::string text = ReadText(device, kParamUserId, 0, kUserIdLength);
    // For an all-blank identifier find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // text becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void PutInterface(TConfigValues& values, const TInterfaceRows& rows, const TInterfaceRecord& record,
                  std::string typeText) {
    Put(values, rows.type, std::move(typeText));
    Put(values, rows.baud, std::to_string(record.baudRate));
    Put(values, rows.parity, ParityText(record.parity));
    Put(values, rows.stop, StopBitsText(record.stopBits));
}

// Type text, serial number, release date and software version: the same parameters on either side.
void ReadIdentityRows(TDevice& device, TConfigValues& values, int typeRow, int serialRow, int dateRow) {
    Put(values, typeRow, ReadText(device, kParamTypeText, 0, kTypeTextLength));
    Put(values, serialRow, ReadText(device, kParamSerialText, 0, kSerialTextLength));
    // Exactly 6 bytes, since a shorter reply raises in ReadValue before the fixed-size span is
    // formed.
    const auto date = ReadValue(device, kParamReleaseDate, 0, 6);
    Put(values, dateRow, ReleaseDateText(std::span<const uint8_t, 6>(date.data(), 6)));
}

// Whether the GSM modem is one without CSD. The controller may have no modem to ask: any refusal or
// silence counts as "no", only the user's cancel goes on.
bool AskModemLacksCsd(TDevice& device) {
    try {
        device.ReadParameterIndexed(kParamGsm, kGsmModemIdIndex);
        const auto reply = device.LastReply();
        // The whole reply is taken as text, up to its first NUL.
        return ModemLacksCsd(ReplyText(reply, reply.size()));
    } catch (const TUserAbort&) {
        throw;
    } catch (const TError&) {
        return false;
    }
}

void ReadController(TDevice& device, TConfigValues& values) {
    Put(values, kRowControllerId, TypeWordText(device.DeviceType()));
    ReadIdentityRows(device, values, kRowType, kRowSerial, kRowDate);
    const std::string version = ReadText(device, kParamVersionText, kVersionIndex, kVersionTextLength);
    // The stored checksum is read before the computed one; VersionText takes them as computed,
    // then stored.
    const std::string storedCrc = ReadText(device, kParamVersionText, kStoredCrcIndex, kVersionTextLength);
    const std::string computedCrc =
        ReadText(device, kParamVersionText, kComputedCrcIndex, kVersionTextLength);
    Put(values, kRowVersion, VersionText(version, computedCrc, storedCrc));
    Put(values, kRowUserId, UserIdText(device));

    const TInterfaceRecord main = ReadInterface(device, kPortMain);
    PutInterface(values, kMainInterfaceRows, main, InterfaceTypeText(main.type));
    const TInterfaceRecord gsm = ReadInterface(device, kPortGsm);
    PutInterface(values, kGsmInterfaceRows, gsm, InterfaceTypeText(gsm.type));

    const bool lacksCsd = AskModemLacksCsd(device);
    // The capability record must be kCapabilitySize bytes, since ControllerModesText reads fixed
    // offsets in it.
    const auto capability = ReadValue(device, kParamControllerMode, 0, kCapabilitySize);
    Put(values, kRowModes, ControllerModesText(capability, lacksCsd));

    Put(values, kRowPollPeriod, std::to_string(ReadWord(device, kParamControllerMode, kPollPeriodIndex)));
    Put(values, kRowAnswerTimeout,
        std::to_string(ReadWord(device, kParamControllerMode, kAnswerTimeoutIndex)));
    Put(values, kRowCommandDelay, std::to_string(ReadWord(device, kParamControllerMode, kCommandDelayIndex)));
}

void ReadMeter(TDevice& device, TConfigValues& values) {
    // Turned off before any meter read; every later request of this call goes out with controller
    // mode off, which is why ReadController runs first.
    device.SetControllerMode(false);
    // The meter's type word comes from its device-type parameter, not DeviceType(), and decides
    // which ports are read below.
    const uint16_t meterType = ReadWord(device, kParamDeviceType, 0);
    Put(values, kRowMeterId, TypeWordText(meterType));
    ReadIdentityRows(device, values, kRowMeterType, kRowMeterSerial, kRowMeterDate);
    Put(values, kRowMeterVersion, ReadText(device, kParamVersionText, 0, kVersionTextLength));
    Put(values, kRowMeterUserId, UserIdText(device));
    // The net address is a single byte shown as a decimal number.
    Put(values, kRowMeterAddress, std::to_string(ReadValue(device, kParamNetAddress, 0, 1)[0]));

    const TInterfaceRecord port1 = ReadInterface(device, MeterExtraPort1Index(meterType));
    PutInterface(values, kPort1Rows, port1, MeterInterfaceTypeText(meterType, port1.type));
    if (MeterHasTwoExtraPorts(meterType)) {
        const TInterfaceRecord port2 = ReadInterface(device, kMeterExtraPort2Index);
        PutInterface(values, kPort2Rows, port2, MeterInterfaceTypeText(meterType, port2.type));
    } else {
        // A meter with one extra port shows "нет" as the port 2 type; this read leaves the other
        // port 2 rows unset.
        Put(values, kPort2Rows.type, "нет");
    }
}

}  // namespace

std::optional<TConfigValues> ReadConfiguration(TDevice& device) {
    // When the device is no controller nothing is read and no values are returned.
    if (!IdentifyController(device)) return std::nullopt;
    TConfigValues values;
    ReadController(device, values);
    ReadMeter(device, values);
    return values;
}

}  // namespace tsk
