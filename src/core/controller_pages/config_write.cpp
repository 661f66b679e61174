#include "core/controller_pages/config_write.h"

#include <array>
#include <string>

#include "core/controller_pages/config_device.h"
#include "core/controller_pages/config_row_rules.h"
#include "core/protocol/text_fit.h"
#include "core/text/cp1251.h"

namespace tsk {
namespace {

TInterfaceChoice ParseInterface(const TConfigValues& values, const TInterfaceRows& rows) {
    TInterfaceChoice choice;
    choice.baudRate = static_cast<uint16_t>(std::stoi(kBaudRateItems[RowPickIndex(values, rows.baud)]));
    choice.parity = static_cast<uint8_t>(RowPickIndex(values, rows.parity));
    choice.stopBits = static_cast<uint8_t>(RowPickIndex(values, rows.stop) + 1);
    return choice;
}

// The identifier as the device keeps it: cut or padded with blanks to 8 characters, in CP1251.
std::string UserIdBytes(const TConfigValues& values, int row) {
    std::string bytes = Utf8ToCp1251(FitText(RowText(values, row), kUserIdLength));
    bytes.resize(kUserIdLength, ' ');
    return bytes;
}

void WriteBytes(TDevice& device, uint8_t parameter, uint8_t index, const uint8_t* data, size_t count) {
    device.WriteParameter(parameter, index, data, count);
}

void WriteUserId(TDevice& device, TConfigAccess& access, const std::string& userId) {
    if (ReadTextBytes(device, kParamUserId, 0, kUserIdLength) == userId) return;
    access.Ensure(kAccessMain);
    WriteBytes(device, kParamUserId, 0, reinterpret_cast<const uint8_t*>(userId.data()), userId.size());
}

void WriteInterface(TDevice& device, TConfigAccess& access, uint8_t port, const TInterfaceChoice& choice) {
    const TInterfaceRecord current = ReadInterface(device, port);
    const TInterfaceRecord wanted = choice.Applied(current);
    if (wanted == current) return;
    access.Ensure(kAccessAny);
    const auto bytes = wanted.Bytes();
    WriteBytes(device, kParamInterface, port, bytes.data(), bytes.size());
}

void WriteTiming(TDevice& device, TConfigAccess& access, uint8_t index, uint16_t value) {
    if (ReadWord(device, kParamControllerMode, index) == value) return;
    access.Ensure(kAccessMain);
    const uint8_t bytes[] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    WriteBytes(device, kParamControllerMode, index, bytes, sizeof bytes);
}

void WriteController(TDevice& device, TConfigAccess& access, const TConfigWriteRows& rows) {
    WriteUserId(device, access, rows.userId);
    WriteInterface(device, access, kPortMain, rows.main);
    WriteInterface(device, access, kPortGsm, rows.gsm);
    WriteTiming(device, access, kPollPeriodIndex, rows.pollPeriod);
    WriteTiming(device, access, kAnswerTimeoutIndex, rows.answerTimeout);
    WriteTiming(device, access, kCommandDelayIndex, rows.commandDelay);
    device.EndSession();
}

void WriteMeter(TDevice& device, TConfigAccess& access, const TConfigWriteRows& rows, uint16_t meterType) {
    WriteUserId(device, access, rows.meterUserId);
    if (ReadValue(device, kParamNetAddress, 0, 1)[0] != rows.meterAddress) {
        access.Ensure(kAccessAny);
        WriteBytes(device, kParamNetAddress, 0, &rows.meterAddress, 1);
    }
    WriteInterface(device, access, MeterExtraPort1Index(meterType), rows.port1);
    if (rows.port2) WriteInterface(device, access, kMeterExtraPort2Index, *rows.port2);
    device.EndSession();
}

}  // namespace

TInterfaceRecord TInterfaceChoice::Applied(TInterfaceRecord device) const {
    device.baudRate = baudRate;
    device.parity = parity;
    device.stopBits = stopBits;
    return device;
}

TConfigWriteRows ParseWriteRows(const TConfigValues& values, bool withPort2) {
    TConfigWriteRows rows;
    rows.userId = UserIdBytes(values, kRowUserId);
    rows.main = ParseInterface(values, kMainInterfaceRows);
    rows.gsm = ParseInterface(values, kGsmInterfaceRows);
    rows.pollPeriod = static_cast<uint16_t>(RowNumber(values, kRowPollPeriod));
    rows.answerTimeout = static_cast<uint16_t>(RowNumber(values, kRowAnswerTimeout));
    rows.commandDelay = static_cast<uint16_t>(RowNumber(values, kRowCommandDelay));
    rows.meterUserId = UserIdBytes(values, kRowMeterUserId);
    rows.meterAddress = static_cast<uint8_t>(RowNumber(values, kRowMeterAddress));
    rows.port1 = ParseInterface(values, kPort1Rows);
    if (withPort2) rows.port2 = ParseInterface(values, kPort2Rows);
    return rows;
}

bool WriteConfiguration(TDevice& device, const TConfigValues& values) {
    TConfigAccess access(device);
    if (!IdentifyController(device)) return false;
    // The meter's type decides whether its second extra port is written, and so whether its rows must be
    // filled: it is asked before the first write, so that a row that cannot be sent stops the whole write.
    device.SetControllerMode(false);
    const uint16_t meterType = ReadWord(device, kParamDeviceType, 0);
    const TConfigWriteRows rows = ParseWriteRows(values, MeterHasTwoExtraPorts(meterType));

    device.SetControllerMode(true);
    WriteController(device, access, rows);

    device.SetControllerMode(false);
    access.Clear();
    WriteMeter(device, access, rows, meterType);
    return true;
}

}  // namespace tsk
