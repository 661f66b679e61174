#pragma once
// Every controller page starts by making sure the device on the line is the GSM/GPRS controller.
#include "core/protocol/device.h"

namespace tsk {

inline constexpr const char* kOnlyControllersTitle = "Предупреждение";
inline constexpr const char* kOnlyControllersText = "Программа поддерживает только «GSM/GPRS контроллеры»";

// Identify() in controller mode. False, after telling the user, when the device is not a controller.
bool IdentifyController(TDevice& device);

}  // namespace tsk
