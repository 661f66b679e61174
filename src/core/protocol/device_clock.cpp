/*
 * Reads and sets the device clock (parameter kParamClock) through TDevice. SyncDeviceClock tries a
 * plain set first, and only when the device refuses it as argument unavailable or unauthorized
 * does it run the password dialogue and write again with the authorized index.
 */
#include "core/protocol/device_clock.h"

namespace tsk {
namespace {

// Index of the clock write: a plain set, and the set inside a password session.
constexpr uint8_t kClockSet = 0;
constexpr uint8_t kClockSetAuthorized = 2;
// Software 5xx takes its time over setting the clock.
constexpr int32_t kSlowClockTimeoutMs = 8000;

TDateTime WriteClock(TDevice& device, uint8_t index, int32_t timeoutMs,
                     const std::function<TDateTime()>& now) {
    // now() is called here, just before encoding, so the retry after Authorize writes a fresh time
    // and the returned value is exactly the one sent.
    const TDateTime time = now();
    const auto bytes = EncodeDeviceDateTime(time).Bytes();
    device.WriteParameter(kParamClock, index, bytes.data(), bytes.size(), timeoutMs);
    return time;
}

}  // namespace

DeviceDateTime ReadDeviceClock(TDevice& device) {
    device.ReadParameter(kParamClock);
    const auto data = device.LastReply();
    if (data.size() < DeviceDateTime::kSize) throw TError(DeviceErrorText(kDeviceExchangeError));
    return DeviceDateTime::FromBytes(data.data());
}

TDateTime SyncDeviceClock(TDevice& device, const std::function<TDateTime()>& now) {
    const int version = device.ReadSoftwareVersion();
    // Example: version 512 waits 8000 ms; 499 or 600 pass 0, the port's own time-out.
    const int32_t timeoutMs = version >= 500 && version < 600 ? kSlowClockTimeoutMs : 0;
    try {
        return WriteClock(device, kClockSet, timeoutMs, now);
    } catch (const TDeviceException& e) {
        if (e.code != kDeviceArgumentUnavailable && e.code != kDeviceUnauthorized) throw TError(e.what());
    }
    device.Authorize(kAuthDefaultMain | kAuthAskMain);
    return WriteClock(device, kClockSetAuthorized, timeoutMs, now);
}

}  // namespace tsk
