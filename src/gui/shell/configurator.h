#pragma once
// What this program is among the family built on the same main window: the device pages it shows, in
// their order, and the service commands the controller does not have (they vanish from the menus but
// still run from a macro).
#include <span>

class QTabWidget;
class QWidget;

namespace tsk {
class TDevice;
}

namespace tsk::gui {

class TActionList;
class TFrameBase;

std::span<const char* const> UnsupportedActions();

void HideUnsupportedActions(TActionList& actions);

struct TPageRecord {
    int type;             // the factory's key
    const char* caption;  // the tab shows it with one blank either side
};

// The pages in tab order.
std::span<const TPageRecord> PageTable();

// The page of that type, owned by owner. Raises TError "Ошибка создания Frame " + the type for a type
// the program has no page for.
TFrameBase* CreateFrame(int type, TActionList& actions, TDevice& device, QWidget* owner);

// One tab per record of PageTable(), its page filling the tab.
void CreatePages(QTabWidget& pageControl, TActionList& actions, TDevice& device);

}  // namespace tsk::gui
