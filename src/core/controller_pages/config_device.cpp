/*
 * Reads fixed-size and text values of the device by parameter and index, each as one indexed
 * request followed by taking LastReply, and keeps which password level the current session has
 * opened. TConfigAccess holds the level bits: Ensure authorises only when the requested level's
 * bit is not yet set, and Clear makes the next Ensure ask again.
 */
#include "core/controller_pages/config_device.h"

#include <algorithm>

#include "core/error.h"
#include "core/protocol/device_exception.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

// Authorize() flags of the two levels.
constexpr uint8_t kAuthMainLevel = kAuthDefaultMain | kAuthAskMain;
constexpr uint8_t kAuthAnyLevel =
    kAuthDefaultMain | kAuthDefaultAdditional | kAuthAskMain | kAuthAskAdditional;

}  // namespace

std::vector<uint8_t> ReadValue(TDevice& device, uint8_t parameter, uint8_t index, size_t size) {
    device.ReadParameterIndexed(parameter, index);
    const auto reply = device.LastReply();
    if (reply.size() < size) throw TError(DeviceErrorText(kDeviceExchangeError));
    // Copied into a vector so the value stays usable after the next exchange with the device.
    return {reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(size)};
}

uint16_t ReadWord(TDevice& device, uint8_t parameter, uint8_t index) {
    const auto bytes = ReadValue(device, parameter, index, 2);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

TInterfaceRecord ReadInterface(TDevice& device, uint8_t port) {
    return TInterfaceRecord::FromBytes(
        ReadValue(device, kParamInterface, port, TInterfaceRecord::kSize).data());
}

std::string ReadText(TDevice& device, uint8_t parameter, uint8_t index, size_t length) {
    device.ReadParameterIndexed(parameter, index);
    return ReplyText(device.LastReply(), length);
}

std::string ReadTextBytes(TDevice& device, uint8_t parameter, uint8_t index, size_t length) {
    device.ReadParameterIndexed(parameter, index);
    const auto reply = device.LastReply();
    // Unlike ReadText, NULs and CP1251 bytes are kept as they came, only cut at length.
    return std::string(reply.begin(),
                       reply.begin() + static_cast<std::ptrdiff_t>(std::min(length, reply.size())));
}

void TConfigAccess::Ensure(int level) {
    if (state_ & level) return;
    if (level == kAccessMain) {
        device_.Authorize(kAuthMainLevel);
        // The main password covers both levels, so both bits are set and a later
        // Ensure(kAccessAny) sends nothing.
        state_ = kAccessMain | kAccessAny;
    } else {
        device_.Authorize(kAuthAnyLevel);
        // Only the any-level bit is set, so a later Ensure(kAccessMain) authorises again.
        state_ = kAccessAny;
    }
}

}  // namespace tsk
