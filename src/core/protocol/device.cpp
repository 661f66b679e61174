/*
 * Turns device operations into command bytes (command, parameter, index, then data) for the
 * TConnection it owns, and interprets the replies. Every operation goes through Run, which shows a
 * wait text, runs the exchange, keeps the reply data as lastReply_ and raises TDeviceException for
 * a non-zero status. lastReply_ views the connection's receive buffer, so LastReply() holds only
 * until the next exchange. Authorize and ChangePassword build on EnterPassword and try the factory
 * password before asking the user.
 */
#include "core/protocol/device.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/protocol/frame.h"
#include "core/protocol/text_fit.h"
#include "core/protocol/wait_guard.h"
#include "core/text/cp1251.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

constexpr char kReadText[] = "Чтение данных...";
constexpr char kWriteText[] = "Запись данных...";
constexpr char kDisconnectText[] = "Разрыв связи...";
constexpr char kBadLengthText[] = "Недопустимая длина запроса";

// What LastReply() shows when there is no reply to show: an empty, terminated text.
constexpr uint8_t kNoReply[1] = {0};

// Bytes before a command's data: command, parameter and index.
constexpr size_t kCommandHeader = 3;

}  // namespace

// Any type word not listed gives kDeviceKindUnknown.
int DeviceKindOfType(uint16_t deviceType) {
    switch (deviceType) {
        case 0x0003: return kDeviceKindController;
        case 0x0101: return 1;
        case 0x0102: return 2;
        case 0x0103: return 3;
        case 0x0104: return 4;
        case 0x0106: return 5;
        case 0x0107: return 6;
        default: return kDeviceKindUnknown;
    }
}

// Fits the text to kPasswordLength characters, converts it to CP1251, then pads it with spaces or
// cuts it to exactly kPasswordLength bytes, the count that EnterPassword copies into its frame.
std::string PasswordBytes(std::string_view password) {
    std::string bytes = Utf8ToCp1251(FitText(password, kPasswordLength));
    bytes.resize(kPasswordLength, ' ');
    return bytes;
}

TDevice::TDevice() : connection_(std::make_unique<TConnection>()), lastReply_(kNoReply, 0) {}

TDevice::~TDevice() = default;

void TDevice::SetPhase(int phase) {
    if (phase < 0 || phase > 3) throw std::out_of_range("phase must be 0..3");
    phase_ = phase;
}

// A failed exchange empties lastReply_ before rethrowing. A refused one keeps the reply data, so a
// caller that catches TDeviceException can still read LastReply().
std::span<const uint8_t> TDevice::Run(std::span<const uint8_t> command, int32_t timeoutMs,
                                      const char* waitText) {
    TExchangeOptions options;
    options.timeoutMs = timeoutMs;
    SetWaitTextIfShown(waitText);
    TReply reply;
    try {
        reply = connection_->Exchange(command, options);
    } catch (...) {
        // The receive buffer now holds whatever the failed attempt left there, not the last reply.
        lastReply_ = {kNoReply, 0};
        throw;
    }
    lastReply_ = reply.data;
    if (reply.status != 0) throw TDeviceException(reply.status);
    return lastReply_;
}

std::span<const uint8_t> TDevice::ReadParameter(uint8_t parameter, int32_t timeoutMs) {
    const uint8_t command[] = {ReadCommand(), parameter, 0, 0, 0};
    return Run(command, timeoutMs, kReadText);
}

std::span<const uint8_t> TDevice::ReadParameterIndexed(uint8_t parameter, uint8_t index) {
    const uint8_t command[] = {ReadCommand(), parameter, index, 0, 0};
    return Run(command, 0, kReadText);
}

// Lays command, parameter and index before the data in a stack buffer, so count 10 sends a 13-byte
// command.
std::span<const uint8_t> TDevice::Command(uint8_t command, uint8_t parameter, uint8_t index,
                                          const uint8_t* data, size_t count, int32_t timeoutMs) {
    // Refuse what cannot fit a frame before anything goes out. The engine refuses what does not fit the
    // addressing header of the profile.
    if (count > kFrameBufferSize - kCommandHeader || (count > 0 && data == nullptr))
        throw TError(kBadLengthText);
    uint8_t bytes[kFrameBufferSize];
    bytes[0] = command;
    bytes[1] = parameter;
    bytes[2] = index;
    if (count > 0) std::memcpy(bytes + kCommandHeader, data, count);
    return Run({bytes, count + kCommandHeader}, timeoutMs, kWriteText);
}

std::span<const uint8_t> TDevice::WriteParameter(uint8_t parameter, uint8_t index, const uint8_t* data,
                                                 size_t count, int32_t timeoutMs) {
    return Command(kWriteCommand, parameter, index, data, count, timeoutMs);
}

// Returns false only when the device answers kDeviceArgumentUnavailable, which Authorize takes as
// a wrong password. Other refusals become TError with the refusal's text, and exchange failures
// pass through unchanged.
bool TDevice::EnterPassword(uint8_t level, std::string_view password) {
    const std::string bytes = PasswordBytes(password);
    uint8_t command[kCommandHeader + kPasswordLength] = {kPasswordCommand, 0, level};
    std::memcpy(command + kCommandHeader, bytes.data(), kPasswordLength);
    try {
        Run(command, 0, kWriteText);
        return true;
    } catch (const TDeviceException& e) {
        if (e.code == kDeviceArgumentUnavailable) return false;
        throw TError(e.what());
    }
}

void TDevice::EndSession() {
    const uint8_t command[] = {kEndSessionCommand, 0, 0};
    // The echo check is skipped for this exchange only.
    connection_->SkipEchoCheckOnce();
    Run(command, 0, kWriteText);
}

// A kDeviceParameterUnavailable refusal gives an unknown kind with type 0; any other refusal is
// rethrown as TDeviceRefusal.
int TDevice::Identify() {
    try {
        ReadParameter(kParamDeviceType);
    } catch (const TDeviceException& e) {
        if (e.code != kDeviceParameterUnavailable) throw TDeviceRefusal(e);
        deviceType_ = 0;  // nothing was read
        return kDeviceKindUnknown;
    }
    const auto data = LastReply();
    // A reply too short for a type word identifies nothing; its missing byte is not read past the data.
    deviceType_ = data.size() >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
    return data.size() >= 2 ? DeviceKindOfType(deviceType_) : kDeviceKindUnknown;
}

int TDevice::ReadSoftwareVersion() {
    ReadParameter(kParamSoftwareVersion);
    const auto data = LastReply();
    // Digits among the first four bytes build the version and other bytes are skipped: "1.23"
    // gives 123.
    int version = 0;
    // Only reply data counts: past a shorter reply lie the terminator and a CRC byte.
    for (const uint8_t byte : data.first(std::min<size_t>(4, data.size()))) {
        if (byte >= '0' && byte <= '9') version = version * 10 + (byte - '0');
    }
    return version;
}

// Flags 0 asks nothing. The factory password is tried on the main level and then on the additional
// one, as the flags allow, before the user is asked. If no ask flag is set, a failed default
// throws kDeviceUnauthorized.
void TDevice::Authorize(uint8_t flags) {
    if (flags == 0) return;
    if ((flags & kAuthDefaultMain) && EnterPassword(0, kFactoryPassword)) return;
    if ((flags & kAuthDefaultAdditional) && EnterPassword(1, kFactoryPassword)) return;
    if (!(flags & (kAuthAskMain | kAuthAskAdditional))) throw TDeviceException(kDeviceUnauthorized);

    const char* prompt = "Введите основной пароль";
    // kAuthAdditionalOnly only changes the prompt text, and only when the additional level may be
    // asked.
    if (flags & kAuthAskAdditional) {
        prompt = (flags & kAuthAdditionalOnly) ? "Введите дополнительный пароль"
                                               : "Введите основной или дополнительный пароль";
    }
    const char* title = ControllerMode() ? "Пароль контроллера" : "Пароль счетчика";
    // Asks until a password is accepted; the user leaves with "Отмена".
    for (;;) {
        const auto answer = UserInterface().PromptPassword(prompt, title);
        if (!answer) throw TDeviceException(kDeviceUnauthorized);
        const std::string password = FitText(*answer, kPasswordLength);
        // A rejected password loops back to the prompt; any other failure of EnterPassword
        // propagates.
        if ((flags & kAuthAskMain) && EnterPassword(0, password)) return;
        if ((flags & kAuthAskAdditional) && EnterPassword(1, password)) return;
    }
}

// An empty newPassword asks the user for the password and level, and a cancelled dialog changes
// nothing; a given password goes to level 0. The method authorizes on the level being changed,
// writes the padded password at index level and ends the session.
void TDevice::ChangePassword(std::string_view newPassword) {
    std::string password;
    uint8_t level = 0;
    if (newPassword.empty()) {
        const char* title = ControllerMode() ? "Изменение пароля контроллера" : "Изменение пароля счетчика";
        const auto change = UserInterface().PromptPasswordChange(title);
        if (!change) return;
        password = FitText(change->password, kPasswordLength);
        level = change->level == 1 ? 1 : 0;
    } else {
        password = FitText(newPassword, kPasswordLength);
    }
    SetControllerMode(true);
    Authorize(level == 1 ? kAuthAdditionalOnly | kAuthAskAdditional | kAuthDefaultAdditional
                         : kAuthAdditionalOnly | kAuthAskMain | kAuthDefaultMain);
    const std::string bytes = PasswordBytes(password);
    WriteParameter(kParamPassword, level, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EndSession();
}

int TDevice::Connect(const std::string& profileText) { return connection_->Connect(profileText); }

// Only closes the port; the connection and its port object stay for the next Connect.
void TDevice::Disconnect() {
    SetWaitTextIfShown(kDisconnectText);
    connection_->Close();
}

uint8_t TDevice::ProfileAddress(const std::string& profileText) {
    return TConnection::ProfileAddress(profileText);
}

std::string TDevice::WithProfileAddress(const std::string& profileText, int address) {
    return TConnection::WithProfileAddress(profileText, address);
}

}  // namespace tsk
