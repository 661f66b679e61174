/*
 * Carries out the device-facing service commands. It reads identity fields as fixed-width text and
 * turns macro arguments into a network address or baud rate. Each write authorizes with the
 * default additional password, writes one parameter and ends the session. The rate write first
 * reads the interface record, so the fields other than the rate go back as the device sent them.
 */
#include "core/shell/service_commands.h"

#include <algorithm>
#include <string>

#include "core/controller_pages/config_codec.h"
#include "core/error.h"
#include "core/protocol/device.h"
#include "core/protocol/device_exception.h"
#include "core/text/cp1251.h"
#include "core/text/integer_text.h"
#include "core/text/plain_text.h"

namespace tsk {
namespace {

constexpr uint16_t kDefaultBaudRate = 9600;

std::string IdentityText(TDevice& device, uint8_t parameter, size_t length) {
    device.ReadParameter(parameter);
    const auto reply = device.LastReply();
    // Takes at most length bytes of the reply: a longer reply is cut, and a shorter one is padded
    // with blanks below.
    std::string bytes(reply.begin(),
                      reply.begin() + static_cast<std::ptrdiff_t>(std::min(length, reply.size())));
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    bytes.resize(length, ' ');
    // The padded bytes are converted from CP1251, so a Cyrillic field is longer in UTF-8 bytes
    // than its length.
    return Cp1251ToUtf8(bytes);
}

// A macro argument as a whole decimal number in [low, high]; raises what names the command and the text.
int64_t NumberArgument(std::string_view argument, int64_t low, int64_t high, const char* what) {
    const auto value = ParseDecimal(argument, low, high);
    if (!value) throw TError(std::string(what) + ": '" + std::string(argument) + "'");
    return *value;
}

}  // namespace

TIdentity ReadDeviceIdentity(TDevice& device) {
    TIdentity identity;
    identity.deviceType = IdentityText(device, kParamTypeText, kTypeTextLength);
    identity.serialNumber = IdentityText(device, kParamSerialText, kSerialTextLength);
    identity.userNumber = IdentityText(device, kParamUserId, kUserIdLength);
    return identity;
}

uint8_t NetAddressArgument(std::string_view argument, int loopPosition) {
    // Only the low byte of loopPosition + 1 is kept: position 255 gives address 0.
    if (Trim(argument).empty()) return static_cast<uint8_t>((loopPosition + 1) & 0xFF);
    return static_cast<uint8_t>(NumberArgument(argument, 0, 255, "Недопустимый сетевой адрес"));
}

void WriteNetAddress(TDevice& device, uint8_t address) {
    device.Authorize(kAuthDefaultAdditional);
    device.WriteParameter(kParamNetAddress, 0, &address, 1, 0);
    device.EndSession();
}

uint16_t BaudRateArgument(std::string_view argument) {
    if (Trim(argument).empty()) return kDefaultBaudRate;
    return static_cast<uint16_t>(NumberArgument(argument, 1, 0xFFFF, "Недопустимая скорость обмена"));
}

void WriteBaudRate(TDevice& device, uint16_t rate) {
    device.ReadParameter(kParamInterface);
    const auto reply = device.LastReply();
    // Checked before FromBytes reads kSize bytes from the reply, so a short reply fails before
    // anything is written.
    if (reply.size() < TInterfaceRecord::kSize) throw TError(DeviceErrorText(kDeviceExchangeError));
    TInterfaceRecord record = TInterfaceRecord::FromBytes(reply.data());
    // Only baudRate changes; the rest of the record is written back as it was read.
    record.baudRate = rate;
    const auto bytes = record.Bytes();
    device.Authorize(kAuthDefaultAdditional);
    device.WriteParameter(kParamInterface, 0, bytes.data(), bytes.size(), 0);
    device.EndSession();
}

}  // namespace tsk
