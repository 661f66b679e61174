#pragma once
// The device clock: parameter 32, six bytes of DeviceDateTime.
#include <functional>

#include "core/date_time.h"
#include "core/protocol/device.h"
#include "core/protocol/device_date_time.h"

namespace tsk {

inline constexpr uint8_t kParamClock = 32;

// The device's time. A reply shorter than six bytes raises TError.
DeviceDateTime ReadDeviceClock(TDevice& device);

// Sets the device clock to now(). A device that refuses the write as unauthorized gets the password
// dialogue (Authorize with kAuthDefaultMain | kAuthAskMain) and the time, taken again, written once more
// as the authorized set (index 2). Other refusals raise TError with their text. Returns the time written.
TDateTime SyncDeviceClock(TDevice& device, const std::function<TDateTime()>& now = NowDateTime);

}  // namespace tsk
