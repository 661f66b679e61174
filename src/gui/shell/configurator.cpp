#include "gui/shell/configurator.h"

#include "gui/shell/action_list.h"

namespace tsk::gui {
namespace {

constexpr const char* kUnsupported[] = {"SyncTime",    "SetTime",       "ClearComercArh",   "ConfigLED",
                                        "ControlLoad", "MagnitTime",    "DlmsConfig",       "LCDLight",
                                        "ConfigModem", "ResursBattery", "SetResursBattery", "SetExtMod",
                                        "SetRoute"};

}  // namespace

std::span<const char* const> UnsupportedActions() { return kUnsupported; }

void HideUnsupportedActions(TActionList& actions) {
    for (const char* name : kUnsupported) {
        if (TAction* action = actions.Find(QString::fromUtf8(name))) action->SetVisible(false);
    }
}

}  // namespace tsk::gui
