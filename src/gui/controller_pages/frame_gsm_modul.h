#pragma once
// The page "GSM-модем": every setting of the controller's GSM module in one form, read from the
// controller, edited within the limits the module takes, written back; test transmissions and the NTP
// synchronisation started from it, and the modem watched in the test dialog.
#include <QPointer>
#include <memory>

#include "core/controller_pages/gsm_page.h"
#include "gui/common/cursor_hint.h"
#include "gui/pages/frame_base.h"

namespace tsk {
class TDevice;
}

namespace tsk::gui {

class TGsmSettingsEditor;
class TTestGSMForm;

class TFrameSetGSM : public TFrameBase {
    Q_OBJECT
   public:
    TFrameSetGSM(TActionList& actions, tsk::TDevice& device, QWidget* parent = nullptr);
    ~TFrameSetGSM() override;

    // Ctrl+Alt held: the modem monitor instead of the read. A read that fails leaves the form as it was.
    void ReadPage() override;
    // Ctrl+Alt held: only a test transmission to the selected recipient. An address still being edited is
    // taken first.
    void WritePage() override;
    // The pending request: 1 a test transmission, 2 an NTP synchronisation; then the modem monitor.
    void Special() override;
    // Macro hooks: a button, a check box, an edit's or a selector's value, a grid mark (see the editor).
    void ClickButton(const QString& name) override;
    // Macro hook: the data tab "ДЛ-404" / "Контроллер" or the recipient "Профиль 0".."Профиль 3".
    void SelectTab(const QString& name) override;

    const tsk::TGsmSettings& Settings() const { return page_->Settings(); }
    tsk::TGsmPage& Page() const { return *page_; }
    TGsmSettingsEditor& Editor() const { return *editor_; }
    int PendingSpecial() const { return pendingSpecial_; }
    // The test dialog while the monitor runs.
    TTestGSMForm* TestForm() const;

   private:
    void RunSpecial(int request);
    void PrepareOperation();
    void ShowAfterOperation();
    void RunMonitor();

    std::unique_ptr<tsk::TGsmPage> page_;
    TGsmSettingsEditor* editor_;
    QPointer<TTestGSMForm> testForm_;
    // The test dialog's hints beside the pointer.
    TCursorHint cursorHint_;
    int pendingSpecial_ = 0;
    bool specialFailed_ = false;
};

}  // namespace tsk::gui
