/*
 * Turns the page's row values into what a write sends, and sends only what differs from the
 * device. WriteConfiguration identifies the controller and reads the meter type. It then parses
 * every row with ParseWriteRows before any request goes out, so a bad row stops the write with
 * nothing sent. The controller side is written in controller mode and the meter side with that
 * mode off, each side ending its own session. TRowOrigin decides per row whether the looser
 * as-read rules apply. TConfigAccess is asked for a password level only just before a write that
 * needs it.
 */
#include "core/controller_pages/config_write.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "core/controller_pages/config_device.h"
#include "core/controller_pages/config_row_rules.h"
#include "core/protocol/text_fit.h"
#include "core/text/cp1251.h"

namespace tsk {
namespace {

// Which rows still hold what the last read gave.
class TRowOrigin {
   public:
    // Keeps a reference to values, so it must not outlive them; with asRead null no row counts as
    // unedited.
    TRowOrigin(const TConfigValues& values, const TConfigValues* asRead) : values_(values), asRead_(asRead) {}
    bool Unedited(int row) const {
        const auto i = static_cast<size_t>(row);
        return asRead_ && (*asRead_)[i] == values_[i];
    }

   private:
    const TConfigValues& values_;
    const TConfigValues* asRead_;
};

// A pick-list row the user did not touch: its item index, or nothing (the device keeps its own value) when
// the device gave what the list does not hold.
std::optional<int> UneditedPickIndex(const TConfigValues& values, int row) {
    // Unlike RowPickIndex, empty or unknown text gives nullopt instead of raising.
    return PickIndex(ConfigRowSpec(row).pickList, values.at(static_cast<size_t>(row)));
}

TInterfaceChoice ParseInterface(const TConfigValues& values, const TRowOrigin& origin,
                                const TInterfaceRows& rows) {
    TInterfaceChoice choice;
    // An unedited baud row is taken as a raw number up to 65535, so a rate such as 57600 that is
    // not in the list goes back as it is. Non-numeric text leaves the field empty, and the device
    // keeps its rate.
    if (origin.Unedited(rows.baud)) {
        if (const auto rate = RowWireNumber(values, rows.baud, std::numeric_limits<uint16_t>::max()))
            choice.baudRate = uint16_t(*rate);
    } else {
        // An edited baud row must be a list item, and the item's text is the rate: index 6,
        // "9600", gives 9600.
        choice.baudRate = static_cast<uint16_t>(std::stoi(kBaudRateItems[RowPickIndex(values, rows.baud)]));
    }
    if (origin.Unedited(rows.parity)) {
        if (const auto parity = UneditedPickIndex(values, rows.parity)) choice.parity = uint8_t(*parity);
    } else {
        choice.parity = static_cast<uint8_t>(RowPickIndex(values, rows.parity));
    }
    if (origin.Unedited(rows.stop)) {
        // Stop bits are sent as a count, index + 1: "1" gives 1 and "2" gives 2.
        if (const auto stop = UneditedPickIndex(values, rows.stop)) choice.stopBits = uint8_t(*stop + 1);
    } else {
        choice.stopBits = static_cast<uint8_t>(RowPickIndex(values, rows.stop) + 1);
    }
    return choice;
}

// The identifier as the device keeps it: cut or padded with blanks to 8 characters, in CP1251. A blank
// identifier read from the device reads back as an empty row and goes back as the blanks it was.
std::string UserIdBytes(const TConfigValues& values, const TRowOrigin& origin, int row) {
    const std::string& text = values.at(static_cast<size_t>(row));
    // An edited row must be non-empty, since RowText raises otherwise; an unedited row may be
    // empty, and the resize below pads it.
    std::string bytes =
        Utf8ToCp1251(FitText(origin.Unedited(row) ? text : RowText(values, row), kUserIdLength));
    bytes.resize(kUserIdLength, ' ');
    return bytes;
}

int Number(const TConfigValues& values, const TRowOrigin& origin, int row) {
    return origin.Unedited(row) ? RowNumberAsRead(values, row) : RowNumber(values, row);
}

void WriteBytes(TDevice& device, uint8_t parameter, uint8_t index, const uint8_t* data, size_t count) {
    device.WriteParameter(parameter, index, data, count);
}

// Each step returns how many values it sent (0 or 1).
int WriteUserId(TDevice& device, TConfigAccess& access, const std::string& userId) {
    // When the device already holds the same 8 bytes, neither a password nor a write is needed.
    if (ReadTextBytes(device, kParamUserId, 0, kUserIdLength) == userId) return 0;
    access.Ensure(kAccessMain);
    WriteBytes(device, kParamUserId, 0, reinterpret_cast<const uint8_t*>(userId.data()), userId.size());
    return 1;
}

int WriteInterface(TDevice& device, TConfigAccess& access, uint8_t port, const TInterfaceChoice& choice) {
    const TInterfaceRecord current = ReadInterface(device, port);
    const TInterfaceRecord wanted = choice.Applied(current);
    if (wanted == current) return 0;
    // Interface records need only kAccessAny, while the user ID and the timings ask for
    // kAccessMain.
    access.Ensure(kAccessAny);
    const auto bytes = wanted.Bytes();
    WriteBytes(device, kParamInterface, port, bytes.data(), bytes.size());
    return 1;
}

int WriteTiming(TDevice& device, TConfigAccess& access, uint8_t index, uint16_t value) {
    if (ReadWord(device, kParamControllerMode, index) == value) return 0;
    access.Ensure(kAccessMain);
    // Sent low byte first: 10000 is 0x2710 and goes out as {0x10, 0x27}.
    const uint8_t bytes[] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    WriteBytes(device, kParamControllerMode, index, bytes, sizeof bytes);
    return 1;
}

int WriteController(TDevice& device, TConfigAccess& access, const TConfigWriteRows& rows) {
    int sent = WriteUserId(device, access, rows.userId);
    sent += WriteInterface(device, access, kPortMain, rows.main);
    sent += WriteInterface(device, access, kPortGsm, rows.gsm);
    sent += WriteTiming(device, access, kPollPeriodIndex, rows.pollPeriod);
    sent += WriteTiming(device, access, kAnswerTimeoutIndex, rows.answerTimeout);
    sent += WriteTiming(device, access, kCommandDelayIndex, rows.commandDelay);
    // The session is ended after all six steps, even when nothing was sent.
    device.EndSession();
    return sent;
}

int WriteMeter(TDevice& device, TConfigAccess& access, const TConfigWriteRows& rows, uint16_t meterType) {
    int sent = WriteUserId(device, access, rows.meterUserId);
    // The one-byte network address is compared directly with the parsed byte.
    if (ReadValue(device, kParamNetAddress, 0, 1)[0] != rows.meterAddress) {
        access.Ensure(kAccessAny);
        WriteBytes(device, kParamNetAddress, 0, &rows.meterAddress, 1);
        ++sent;
    }
    // The first extra port's index depends on the meter type; the second port is written only when
    // ParseWriteRows produced it.
    sent += WriteInterface(device, access, MeterExtraPort1Index(meterType), rows.port1);
    if (rows.port2) sent += WriteInterface(device, access, kMeterExtraPort2Index, *rows.port2);
    device.EndSession();
    return sent;
}

}  // namespace

// Each empty optional keeps the device's field; the type and the reserved byte are never changed
// here.
TInterfaceRecord TInterfaceChoice::Applied(TInterfaceRecord device) const {
    device.baudRate = baudRate.value_or(device.baudRate);
    device.parity = parity.value_or(device.parity);
    device.stopBits = stopBits.value_or(device.stopBits);
    return device;
}

TConfigWriteRows ParseWriteRows(const TConfigValues& values, bool withPort2, const TConfigValues* asRead) {
    const TRowOrigin origin(values, asRead);
    TConfigWriteRows rows;
    rows.userId = UserIdBytes(values, origin, kRowUserId);
    rows.main = ParseInterface(values, origin, kMainInterfaceRows);
    rows.gsm = ParseInterface(values, origin, kGsmInterfaceRows);
    rows.pollPeriod = static_cast<uint16_t>(Number(values, origin, kRowPollPeriod));
    rows.answerTimeout = static_cast<uint16_t>(Number(values, origin, kRowAnswerTimeout));
    rows.commandDelay = static_cast<uint16_t>(Number(values, origin, kRowCommandDelay));
    rows.meterUserId = UserIdBytes(values, origin, kRowMeterUserId);
    rows.meterAddress = static_cast<uint8_t>(Number(values, origin, kRowMeterAddress));
    rows.port1 = ParseInterface(values, origin, kPort1Rows);
    // Port 2 rows are parsed only for meters that have the port, so a meter with one extra port
    // does not need them filled.
    if (withPort2) rows.port2 = ParseInterface(values, origin, kPort2Rows);
    return rows;
}

std::optional<int> WriteConfiguration(TDevice& device, const TConfigValues& values,
                                      const TConfigValues* asRead) {
    TConfigAccess access(device);
    if (!IdentifyController(device)) return std::nullopt;
    // The meter's type decides whether its second extra port is written, and so whether its rows must be
    // filled: it is asked before the first write, so that a row that cannot be sent stops the whole write.
    device.SetControllerMode(false);
    const uint16_t meterType = ReadWord(device, kParamDeviceType, 0);
    const TConfigWriteRows rows = ParseWriteRows(values, MeterHasTwoExtraPorts(meterType), asRead);

    device.SetControllerMode(true);
    const int controllerSent = WriteController(device, access, rows);

    device.SetControllerMode(false);
    // Clear runs between the two sides, so the meter's first Ensure does not start from the access
    // the controller side obtained.
    access.Clear();
    // If WriteMeter raises, the controller writes already made stay in place and no count is
    // returned.
    return controllerSent + WriteMeter(device, access, rows, meterType);
}

}  // namespace tsk
