/*
 * Opens and closes the user interface's wait window with TWait's lifetime, and writes text only
 * into a window already shown.
 */
#include "core/protocol/wait_guard.h"

#include "core/user_interface.h"

namespace tsk {

TWait::TWait() { UserInterface().BeginWait(); }

TWait::~TWait() { UserInterface().EndWait(); }

void SetWaitTextIfShown(const std::string& text) {
    TUserInterface& ui = UserInterface();
    if (ui.HasWaitWindow()) ui.SetWaitText(text);
}

}  // namespace tsk
