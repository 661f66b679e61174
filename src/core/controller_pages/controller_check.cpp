/*
 * Switches the device to controller mode, identifies it, and warns the user when it reports any
 * other kind; controller mode stays on in both cases.
 */
#include "core/controller_pages/controller_check.h"

#include "core/user_interface.h"

namespace tsk {

bool IdentifyController(TDevice& device) {
    device.SetControllerMode(true);
    if (device.Identify() == kDeviceKindController) return true;
    UserInterface().ShowMessage(kOnlyControllersTitle, kOnlyControllersText);
    return false;
}

}  // namespace tsk
