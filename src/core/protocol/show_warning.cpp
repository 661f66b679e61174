/*
 * Hands the text on to the application's user interface object.
 */
#include "core/protocol/show_warning.h"

#include "core/user_interface.h"

namespace tsk {

void ShowWarning(const std::string& text) { UserInterface().ShowWarning(text); }

}  // namespace tsk
