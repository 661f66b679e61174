/*
 * Simulates one meter with a controller behind it, answering frames. HandleFrame drops frames that
 * do not parse or that name another device. A pre-command decides whether the next command goes to
 * the controller. Other commands are dispatched by code to read, write, password and
 * end-of-session handling, and the reply is built in the request's layout with its sequence.
 * Writes, password changes and clock sets are reported through Changed. The clock is the host's
 * local time plus a stored offset, so a set clock keeps running.
 */
#include "ccsim/device_model.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "ccsim/seed_config.h"

namespace ccsim {

// The low nibble must be the read code and the high nibble 0 to 3, so kReadCommand | 0x30 counts
// and kReadCommand | 0x40 does not.
bool IsReadCommand(uint8_t command) { return (command & 0x0F) == kReadCommand && (command >> 4) <= 3; }

bool IsPreCommand(const uint8_t* command, size_t n) {
    return n == sizeof(kPreCommand) && std::memcmp(command, kPreCommand, n) == 0;
}

namespace {

// With the additional password a session may change only the network address and the link parameters
// (and the additional password itself).
constexpr uint8_t kAdditionalLevelParameters[] = {21, 23};

constexpr int kBaseYear = 2000;

}  // namespace

int64_t HostLocalSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Adding tm_gmtoff turns UTC seconds into local wall-clock seconds, which ReadClock later
    // splits with gmtime_r and no further zone shift.
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

DeviceModel::DeviceModel(DeviceState state) : state_(std::move(state)) {}

bool DeviceModel::IsAddressedToUs(const tsk::TParsedFrame& frame) const {
    // Layouts without a serial number match on the network address alone; otherwise each '?' in
    // the frame matches any character.
    if (!tsk::FactsOf(frame.layout).HasSerialNumber()) return frame.address.netAddress == state_.identity.netAddress;
    const SerialNumber& ours = state_.identity.serialNumber;
    for (size_t i = 0; i < ours.size(); ++i) {
        const char wanted = frame.address.serialNumber[i];
        if (wanted != '?' && wanted != ours[i]) return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> DeviceModel::HandleFrame(const uint8_t* frame, size_t n) {
    const auto request = tsk::ParseFrame(frame, n);
    if (!request || !IsAddressedToUs(*request)) return std::nullopt;

    Answer answer;
    if (IsPreCommand(request->command, request->commandLength)) {
        answer.status = preCommandStatus_;
        // Only a pre-command answered OK sends the next command to the controller.
        controllerNext_ = preCommandStatus_ == kStatusOk;
    } else {
        const Target target = controllerNext_ ? Target::Controller : Target::Meter;
        // Cleared before executing, so the controller target lasts for exactly one command,
        // whatever its outcome.
        controllerNext_ = false;
        answer = Execute(target, request->command, request->commandLength);
    }
    return BuildReply(*request, answer);
}

DeviceModel::Answer DeviceModel::Execute(Target target, const uint8_t* command, size_t n) {
    const uint8_t code = command[0];
    if (IsReadCommand(code)) return Read(target, command, n);
    if (code == kWriteCommand) return Write(target, command, n);
    if (code == kPasswordCommand) return EnterPassword(command, n);
    if (code == kEndSessionCommand) {
        sessionLevel_.reset();
        return {};
    }
    // Any other command code is answered as an unavailable function.
    return {kStatusFunctionUnavailable, {}};
}

// command: read byte, parameter, index, 0, 0.
DeviceModel::Answer DeviceModel::Read(Target target, const uint8_t* command, size_t n) const {
    if (n < 3) return {kStatusArgumentUnavailable, {}};
    // A forced status overrides everything, including the clock and the passwords.
    if (const auto forced = state_.forcedStatus.find(command[1]); forced != state_.forcedStatus.end()) {
        return {forced->second, {}};
    }
    // The clock is answered before the target is looked at, so the meter and the controller share
    // one clock.
    if (command[1] == kClockParameter) return {kStatusOk, ReadClock()};
    if (target == Target::Controller) {
        // The GSM module answers controller reads first; when it returns nothing the stored
        // parameters are used.
        if (auto gsm = gsm_.Read(command[1], command[2], ClockBytes()))
            return {gsm->status, std::move(gsm->data)};
    }
    if (command[1] == kPasswordParameter) return {kStatusArgumentUnavailable, {}};  // never read back
    // Parameters are keyed by target, parameter and index, so the meter and the controller keep
    // separate values.
    const auto it = state_.parameters.find({target, command[1], command[2]});
    if (it == state_.parameters.end()) return {kStatusParameterUnavailable, {}};
    return {kStatusOk, it->second};
}

// command: write byte, parameter, index, value.
DeviceModel::Answer DeviceModel::Write(Target target, const uint8_t* command, size_t n) {
    if (n < 3) return {kStatusArgumentUnavailable, {}};
    const uint8_t parameter = command[1];
    const uint8_t index = command[2];
    if (const auto forced = state_.forcedStatus.find(parameter); forced != state_.forcedStatus.end()) {
        return {forced->second, {}};
    }
    const uint8_t* value = command + 3;
    const size_t length = n - 3;
    // A configuration refusal is checked before the password level, so it wins even without a
    // session.
    if (const auto refusal = ConfigWriteRefusal(target, parameter, index, length)) return {*refusal, {}};
    if (!MayWrite(parameter, index)) return {kStatusUnauthorized, {}};
    if (target == Target::Controller) {
        // As with reads, the GSM module may take a controller write before the generic handling
        // below.
        if (auto gsm = gsm_.Write(state_, parameter, index, value, length, ClockBytes())) {
            return {gsm->status, std::move(gsm->data)};
        }
    }
    if (parameter == kPasswordParameter) return WritePassword(index, value, length);
    if (parameter == kClockParameter) {
        // 0: the plain set; 2: the set inside a password session.
        if (index != 0 && index != 2) return {kStatusArgumentUnavailable, {}};
        return SetClock(value, length);
    }
    // A longer value would not fit a read reply in the widest layout.
    if (length > kMaxValueLength) return {kStatusArgumentUnavailable, {}};
    // operator[] creates the entry, so writing a parameter that was never set adds it.
    state_.parameters[{target, parameter, index}].assign(value, value + length);
    Changed();
    return {};
}

bool DeviceModel::MayWrite(uint8_t parameter, uint8_t index) const {
    if (parameter == kPasswordParameter) {
        // The main password opens every password for change, the additional one only itself.
        return sessionLevel_ && (*sessionLevel_ == 0 || index == 1);
    }
    // Without write protection every parameter except the passwords may be written outside a
    // session.
    if (!state_.writeProtect) return true;
    if (!sessionLevel_) return false;
    return *sessionLevel_ == 0 ||
           std::find(std::begin(kAdditionalLevelParameters), std::end(kAdditionalLevelParameters),
                     parameter) != std::end(kAdditionalLevelParameters);
}

// command: 0x1F, 0, level, eight password bytes.
DeviceModel::Answer DeviceModel::EnterPassword(const uint8_t* command, size_t n) {
    // Every attempt ends the current session first, so a wrong password also drops a level already
    // entered.
    sessionLevel_.reset();
    if (n != 3 + kPasswordLength || command[2] >= state_.passwords.size())
        return {kStatusArgumentUnavailable, {}};
    const Password& expected = state_.passwords[command[2]];
    if (!std::equal(expected.begin(), expected.end(), command + 3)) return {kStatusArgumentUnavailable, {}};
    sessionLevel_ = command[2];
    return {};
}

DeviceModel::Answer DeviceModel::WritePassword(uint8_t level, const uint8_t* value, size_t n) {
    if (level >= state_.passwords.size() || n != kPasswordLength) return {kStatusArgumentUnavailable, {}};
    std::copy_n(value, kPasswordLength, state_.passwords[level].begin());
    Changed();
    return {};
}

GsmModule::DeviceTime DeviceModel::ClockBytes() const {
    const auto bytes = ReadClock();
    GsmModule::DeviceTime time{};
    std::copy_n(bytes.begin(), time.size(), time.begin());
    return time;
}

std::vector<uint8_t> DeviceModel::ReadClock() const {
    // hostClock_ already gives local seconds, so the offset added here yields the device's local
    // time.
    const auto local = static_cast<std::time_t>(hostClock_() + state_.clockOffsetSeconds);
    std::tm t{};
    gmtime_r(&local, &t);  // the seconds are local already
    // The year is sent as one byte counted from 2000 and clamped to 0..255: 2024 is sent as 24.
    const int year = std::clamp(t.tm_year + 1900 - kBaseYear, 0, 255);
    return {static_cast<uint8_t>(t.tm_sec),     static_cast<uint8_t>(t.tm_min),
            static_cast<uint8_t>(t.tm_hour),    static_cast<uint8_t>(t.tm_mday),
            static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(year)};
}

// value: sec, min, hour, day, month, year - 2000; an impossible date or time is refused.
DeviceModel::Answer DeviceModel::SetClock(const uint8_t* value, size_t n) {
    if (n != 6) return {kStatusArgumentUnavailable, {}};
    std::tm t{};
    t.tm_sec = value[0];
    t.tm_min = value[1];
    t.tm_hour = value[2];
    t.tm_mday = value[3];
    t.tm_mon = value[4] - 1;
    t.tm_year = value[5] + kBaseYear - 1900;
    std::tm normalized = t;
    // timegm normalizes out-of-range fields; day 31 of month 4 becomes 1 May, so the comparison
    // below refuses it.
    const std::time_t seconds = timegm(&normalized);
    // Seconds, minutes and hours are checked by value, because normalization would roll them over
    // into the next field.
    const bool valid = t.tm_sec < 60 && t.tm_min < 60 && t.tm_hour < 24 && normalized.tm_mday == t.tm_mday &&
                       normalized.tm_mon == t.tm_mon && normalized.tm_year == t.tm_year;
    if (!valid) return {kStatusArgumentUnavailable, {}};
    // The offset is kept rather than the time, so the set clock keeps running from the value
    // written.
    state_.clockOffsetSeconds = static_cast<int64_t>(seconds) - hostClock_();
    Changed();
    return {};
}

void DeviceModel::Changed() {
    if (onChange_) onChange_(state_);
}

std::vector<uint8_t> DeviceModel::BuildReply(const tsk::TParsedFrame& request, const Answer& answer) const {
    std::vector<uint8_t> body;
    body.reserve(3 + answer.data.size());
    body.push_back(request.command[0]);
    // A one-byte command is echoed with 0 as its second byte.
    body.push_back(request.commandLength > 1 ? request.command[1] : 0);
    body.push_back(answer.status);
    body.insert(body.end(), answer.data.begin(), answer.data.end());

    tsk::TFrameAddress address;
    address.netAddress = state_.identity.netAddress;
    std::copy(state_.identity.serialNumber.begin(), state_.identity.serialNumber.end(), address.serialNumber);
    // The request's sequence is echoed so the client can match the reply to its frame.
    address.sequence = request.address.sequence;

    // The buffer is sized for the largest frame and then shrunk to the length BuildFrame wrote.
    std::vector<uint8_t> reply(tsk::kFrameBufferSize);
    reply.resize(tsk::BuildFrame(reply.data(), request.layout, address, body.data(), body.size()));
    return reply;
}

}  // namespace ccsim
