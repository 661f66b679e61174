#pragma once
// What this program is among the family built on the same main window: the service commands the
// controller does not have. They vanish from the menus but still run from a macro.
#include <span>

namespace tsk::gui {

class TActionList;

std::span<const char* const> UnsupportedActions();

void HideUnsupportedActions(TActionList& actions);

}  // namespace tsk::gui
