/*
 * Decides which device pages and which hidden service commands this build has.
 * HideUnsupportedActions looks up each name of kUnsupported and only hides the action, leaving it
 * enabled for macros; a name not in the action list is skipped. CreatePages walks kPages in order,
 * puts the page that CreateFrame builds into its own tab with a zero-margin layout, and selects
 * the first tab.
 */
#include "gui/shell/configurator.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "core/error.h"
#include "gui/controller_pages/frame_gsm_modul.h"
#include "gui/controller_pages/frame_quvra_arhiv_correct.h"
#include "gui/controller_pages/frame_quvra_arhiv_state.h"
#include "gui/controller_pages/frame_quvra_config.h"
#include "gui/common/action_list.h"

namespace tsk::gui {
namespace {

constexpr const char* kUnsupported[] = {"SyncTime",    "SetTime",       "ClearComercArh",   "ConfigLED",
                                        "ControlLoad", "MagnitTime",    "DlmsConfig",       "LCDLight",
                                        "ConfigModem", "ResursBattery", "SetResursBattery", "SetExtMod",
                                        "SetRoute"};

// Factory keys for CreateFrame. Only their agreement with the types in kPages matters to this
// code.
constexpr int kArchiveStatePage = 9;
constexpr int kArchiveCorrectPage = 10;
constexpr int kGsmPage = 20;
constexpr int kConfigPage = 21;

// Tab order comes from this array, not from the keys: the page of key 20 comes first although its
// key is the largest.
constexpr TPageRecord kPages[] = {
    {kGsmPage, "GSM-модем"},
    {kArchiveStatePage, "Архив 2"},
    {kArchiveCorrectPage, "Архив 3"},
    {kConfigPage, "Конфигурация"},
};

}  // namespace

std::span<const char* const> UnsupportedActions() { return kUnsupported; }

void HideUnsupportedActions(TActionList& actions) {
    for (const char* name : kUnsupported) {
        if (TAction* action = actions.Find(QString::fromUtf8(name))) action->SetVisible(false);
    }
}

std::span<const TPageRecord> PageTable() { return kPages; }

TFrameBase* CreateFrame(int type, TActionList& actions, TDevice& device, QWidget* owner) {
    switch (type) {
        case kArchiveStatePage: return new TFrameQuvraArhivState(actions, device, owner);
        case kArchiveCorrectPage: return new TFrameQuvraArhivCorrect(actions, device, owner);
        case kGsmPage: return new TFrameSetGSM(actions, device, owner);
        case kConfigPage: return new TFrameConfigQUVRA(actions, device, owner);
        // Any other key throws; for example 5 gives "Ошибка создания Frame 5".
        default: throw TError("Ошибка создания Frame " + std::to_string(type));
    }
}

void CreatePages(QTabWidget& pageControl, TActionList& actions, TDevice& device) {
    for (const TPageRecord& record : PageTable()) {
        auto* tab = new QWidget(&pageControl);
        pageControl.addTab(tab, QLatin1Char(' ') + QString::fromUtf8(record.caption) + QLatin1Char(' '));
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page is owned by the tab, so it is deleted along with its tab.
        layout->addWidget(CreateFrame(record.type, actions, device, tab));
    }
    // Selects the first record's page, the one of key 20.
    pageControl.setCurrentIndex(0);
}

}  // namespace tsk::gui
