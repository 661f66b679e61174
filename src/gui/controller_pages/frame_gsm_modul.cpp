#include "gui/controller_pages/frame_gsm_modul.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/user_interface.h"
#include "gui/controller_pages/gsm_monitor_log.h"
#include "gui/controller_pages/gsm_settings_editor.h"
#include "gui/controller_pages/testgsm_form.h"
#include "gui/common/action_list.h"

namespace tsk::gui {
namespace {

constexpr int kMonitorPeriodMs = 100;

QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

void ShowView(TTestGSMForm& form, const tsk::TGsmMonitorView& view) {
    form.setWindowTitle(U(view.caption));
    form.SetModemHint(U(view.csdHint));
    form.ShowCurrent(U(view.currentCode), U(view.currentText));
    form.ShowTest(U(view.testCode), U(view.testText));
    form.ShowProfile(U(view.profileNumber), U(view.profileName));
    form.ShowSyncAttempt(U(view.syncCode), U(view.syncText));
    form.ShowSyncSuccess(U(view.syncOkCode), U(view.syncOkText), U(view.syncOkCorrection));
    form.ShowIndicators(view.indicators);
    if (form.InfoRequested()) form.ShowInfo(U(view.info));
}

// Nobody is at the screen in the batch mode to press "Ввод".
bool Unattended() { return tsk::UserInterface().Unattended(); }

// While the test dialog is up it is the operation's window ("Ввод" ends it): the wait window, which stays on
// top, would cover it.
class TWaitWindowAside {
   public:
    TWaitWindowAside() { tsk::UserInterface().SetWaitWindowHidden(true); }
    ~TWaitWindowAside() { tsk::UserInterface().SetWaitWindowHidden(false); }
    TWaitWindowAside(const TWaitWindowAside&) = delete;
    TWaitWindowAside& operator=(const TWaitWindowAside&) = delete;
};

}  // namespace

TFrameSetGSM::TFrameSetGSM(TActionList& actions, tsk::TDevice& device, QWidget* parent)
    : TFrameBase(actions, {}, parent),
      page_(std::make_unique<tsk::TGsmPage>(device)),
      editor_(new TGsmSettingsEditor(page_->Settings())) {
    SetSupported({kPageRead, kPageWrite});
    SetShortName(QStringLiteral("GSM"));
    // A small window scrolls the form rather than squeezing its controls over each other.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(editor_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(editor_, &TGsmSettingsEditor::SpecialRequested, this, &TFrameSetGSM::RunSpecial);
}

TFrameSetGSM::~TFrameSetGSM() { delete testForm_.data(); }

TTestGSMForm* TFrameSetGSM::TestForm() const { return testForm_.data(); }

void TFrameSetGSM::RunSpecial(int request) {
    pendingSpecial_ = request;
    try {
        // The action has told its failure already.
        specialFailed_ = !Actions().ExecuteByName(QStringLiteral("Special"), QString());
    } catch (const std::exception& e) {
        specialFailed_ = true;
        tsk::UserInterface().ShowWarning(e.what());
    }
}

void TFrameSetGSM::PrepareOperation() {
    page_->shownSlot = editor_->Slot();
    page_->selectedRecipient = editor_->Recipient();
    page_->pendingSpecial = static_cast<tsk::TGsmSpecial>(pendingSpecial_);
}

void TFrameSetGSM::ShowAfterOperation() {
    editor_->ShowSettings();
    editor_->ShowModemCalls(page_->ModemCallsShown());
    editor_->ShowAvailability(page_->Availability());
    editor_->ShowRestartTimeoutCaption();
}

void TFrameSetGSM::ReadPage() {
    if (tsk::UserInterface().ModifiersHeld()) {
        RunMonitor();
        return;
    }
    PrepareOperation();
    try {
        page_->Read();
    } catch (...) {
        // The image is the one shown before the read; the recipients are shown afresh all the same.
        editor_->RefillRecipients();
        throw;
    }
    ShowAfterOperation();
}

void TFrameSetGSM::WritePage() {
    PrepareOperation();
    if (tsk::UserInterface().ModifiersHeld()) {
        page_->WriteTestTransmission();
        return;
    }
    editor_->TakeRecipientEdit();
    PrepareOperation();
    try {
        page_->Write();
    } catch (...) {
        // What was written has been wiped of its passwords and limited: the form shows the image as it is.
        ShowAfterOperation();
        throw;
    }
    ShowAfterOperation();
}

void TFrameSetGSM::Special() {
    PrepareOperation();
    page_->Special();
    RunMonitor();
}

void TFrameSetGSM::RunMonitor() {
    PrepareOperation();
    std::unique_ptr<tsk::TGsmMonitor> monitor = page_->StartMonitor();
    const bool unattended = Unattended();
    delete testForm_.data();
    testForm_ = new TTestGSMForm(window());
    TTestGSMForm& form = *testForm_;
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.SetHintDisplay([this](const QString& text, QWidget* control) { cursorHint_.Show(text, control); });
    QEventLoop pause;
    // "Ввод" stops the monitor at once, even in the middle of an exchange or of the pause between cycles.
    connect(form.EnterButton(), &QPushButton::clicked, &pause, [&] {
        monitor->RequestStop();
        pause.quit();
    });
    const TWaitWindowAside aside;
    form.show();
    form.EnterButton()->setFocus();
    TGsmMonitorLog log(unattended);
    tsk::TGsmMonitorView view;
    try {
        while (!form.CloseRequested()) {
            const tsk::TGsmMonitorRequest request{form.ResetRequested(), form.InfoRequested(),
                                                  form.InfoItem()};
            if (request.restart) form.ClearResetRequest();
            if (!monitor->Step(request, view)) break;
            ShowView(form, view);
            if (!log.Record(view)) break;
            if (form.CloseRequested()) break;
            QTimer::singleShot(kMonitorPeriodMs, &pause, &QEventLoop::quit);
            pause.exec();
        }
    } catch (...) {
        delete testForm_.data();
        throw;
    }
    delete testForm_.data();
}

void TFrameSetGSM::ClickButton(const QString& name) {
    specialFailed_ = false;
    editor_->ClickControl(name);
    // A macro does not go on after a test transmission or a synchronisation that failed.
    if (specialFailed_) throw TReportedError(name.toStdString());
}

void TFrameSetGSM::SelectTab(const QString& name) {
    if (!editor_->SelectTabByName(name)) throw TError("Закладка: '" + name.toStdString() + "' не найдена");
}

}  // namespace tsk::gui
