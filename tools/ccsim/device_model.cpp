#include "ccsim/device_model.h"

#include <algorithm>
#include <cstring>

namespace ccsim {

bool IsReadCommand(uint8_t command) { return (command & 0x0F) == kReadCommand && (command >> 4) <= 3; }

bool IsPreCommand(const uint8_t* command, size_t n) {
    return n == sizeof(kPreCommand) && std::memcmp(command, kPreCommand, n) == 0;
}

DeviceModel::DeviceModel(DeviceState state) : state_(std::move(state)) {}

bool DeviceModel::IsAddressedToUs(const tsk::ParsedFrame& frame) const {
    if (!tsk::HasSerialNumber(frame.layout)) return frame.address.netAddress == state_.identity.netAddress;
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
        controllerNext_ = preCommandStatus_ == kStatusOk;
    } else {
        const Target target = controllerNext_ ? Target::Controller : Target::Meter;
        controllerNext_ = false;
        answer = Execute(target, request->command, request->commandLength);
    }
    return BuildReply(*request, answer);
}

DeviceModel::Answer DeviceModel::Execute(Target target, const uint8_t* command, size_t n) {
    const uint8_t code = command[0];
    if (IsReadCommand(code)) return Read(target, command, n);
    if (code == kWriteCommand) return Write(target, command, n);
    if (code == kEndSessionCommand) return {};
    return {kStatusFunctionUnavailable, {}};
}

// command: read byte, parameter, index, 0, 0.
DeviceModel::Answer DeviceModel::Read(Target target, const uint8_t* command, size_t n) const {
    if (n < 3) return {kStatusArgumentUnavailable, {}};
    const auto it = state_.parameters.find({target, command[1], command[2]});
    if (it == state_.parameters.end()) return {kStatusParameterUnavailable, {}};
    return {kStatusOk, it->second};
}

// command: write byte, parameter, index, value.
DeviceModel::Answer DeviceModel::Write(Target target, const uint8_t* command, size_t n) {
    // A longer value would not fit a read reply in the widest layout.
    if (n < 3 || n - 3 > kMaxValueLength) return {kStatusArgumentUnavailable, {}};
    state_.parameters[{target, command[1], command[2]}].assign(command + 3, command + n);
    if (onChange_) onChange_(state_);
    return {};
}

std::vector<uint8_t> DeviceModel::BuildReply(const tsk::ParsedFrame& request, const Answer& answer) const {
    std::vector<uint8_t> body;
    body.reserve(3 + answer.data.size());
    body.push_back(request.command[0]);
    body.push_back(request.commandLength > 1 ? request.command[1] : 0);
    body.push_back(answer.status);
    body.insert(body.end(), answer.data.begin(), answer.data.end());

    tsk::FrameAddress address;
    address.netAddress = state_.identity.netAddress;
    std::copy(state_.identity.serialNumber.begin(), state_.identity.serialNumber.end(), address.serialNumber);
    address.sequence = request.address.sequence;

    std::vector<uint8_t> reply(tsk::kFrameBufferSize);
    reply.resize(tsk::BuildFrame(reply.data(), request.layout, address, body.data(), body.size()));
    return reply;
}

}  // namespace ccsim
