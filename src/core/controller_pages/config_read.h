#pragma once
// Reading the whole configuration: the controller's own values in controller mode, then the meter's
// behind it.
#include <optional>

#include "core/controller_pages/config_rows.h"
#include "core/protocol/device.h"

namespace tsk {

// The values of every row, or nullopt when the device is not a controller (the user has been told). Raises
// what the device layer raises; nothing is returned from a read that did not finish, so the caller keeps
// showing what it had. The parity and stop-bit rows show the device's values too, so that writing back
// what was read changes nothing.
std::optional<TConfigValues> ReadConfiguration(TDevice& device);

}  // namespace tsk
