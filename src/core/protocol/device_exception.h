#pragma once
// A refusal by the device (its status byte) or by the password dialogue, as an error with a code.
#include <string>

#include "core/error.h"

namespace tsk {

// Codes 1..7 are status bytes the device sends; 8 is a reply that does not answer the request;
// 100..104 name transport failures. The password dialogue raises 4 itself.
inline constexpr int kDeviceFunctionUnavailable = 1;
inline constexpr int kDeviceParameterUnavailable = 2;
inline constexpr int kDeviceArgumentUnavailable = 3;
inline constexpr int kDeviceUnauthorized = 4;
inline constexpr int kDeviceExchangeError = 8;

// The message of a code: "Нераспознанная ошибка (N)" for a code without its own text.
std::string DeviceErrorText(int code);

class TDeviceException : public TError {
   public:
    explicit TDeviceException(int errorCode) : TError(DeviceErrorText(errorCode)), code(errorCode) {}

    int code;
};

// A refusal passed on as a general error (Identify does so for every code but "parameter unavailable"):
// whoever knows only general errors sees one, and the command-line client still tells a refusal from a
// failed line.
class TDeviceRefusal : public TError {
   public:
    explicit TDeviceRefusal(const TDeviceException& refusal) : TError(refusal.what()), code(refusal.code) {}

    int code;
};

}  // namespace tsk
