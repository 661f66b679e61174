// The main window's commands: the run wrapper around every device operation, Read, Write, auto-poll,
// the service commands, the device identity and the page file commands.
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <array>
#include <memory>

#include "core/error.h"
#include "core/pages/identity.h"
#include "core/protocol/device.h"
#include "core/protocol/device_clock.h"
#include "core/protocol/device_session.h"
#include "core/protocol/show_warning.h"
#include "core/protocol/wait_guard.h"
#include "core/secret.h"
#include "core/shell/service_commands.h"
#include "gui/connection/edit_profile.h"
#include "gui/pages/frame_base.h"
#include "gui/protocol/dialogfindcc.h"
#include "gui/common/action_list.h"
#include "gui/shell/exchange_statistics.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_user_interface.h"
#include "gui/shell/traffic_log.h"

namespace tsk::gui {

void TMainForm::BindActions() {
    TActionList& a = *actions_;
    const auto pageOperation = [this](void (TFrameBase::*operation)()) {
        return [this, operation](TAction& action) {
            action.SetResult(RunPageOperation([this, operation] { (currentPage_.data()->*operation)(); }));
        };
    };
    a.SetHandler(QStringLiteral("Read"),
                 [this, read = pageOperation(&TFrameBase::ReadPage)](TAction& action) {
                     if (!macroRunning_ && currentPage_ && currentPage_->UnwrittenChanges() > 0 &&
                         !ui_.AskYesNo("Чтение",
                                       "Изменено и не записано в прибор значений: " +
                                           std::to_string(currentPage_->UnwrittenChanges()) +
                                           ".\nПрочитать заново? Изменения будут потеряны.",
                                       false)) {
                         action.SetResult(-1);
                         return;
                     }
                     read(action);
                     if (action.Result() == 0) {
                         lastReadTime_ = QDateTime::currentDateTime();
                         ShowDevicePanel();
                     }
                 });
    a.SetHandler(QStringLiteral("Write"), pageOperation(&TFrameBase::WritePage));
    a.SetHandler(QStringLiteral("ClearEx"), pageOperation(&TFrameBase::ClearEx));
    a.SetHandler(QStringLiteral("Special"), pageOperation(&TFrameBase::Special));
    a.SetHandler(QStringLiteral("Auto"), [this](TAction&) { AutoExecute(); });
    a.SetHandler(QStringLiteral("SetStamp"),
                 [this](TAction& action) { action.SetResult(RunPageOperation([] {})); });
    a.SetHandler(QStringLiteral("SyncTime"), [this](TAction& action) {
        // The time is taken as it is written, not when the command started: opening a dial-up line
        // takes long enough to put the clock visibly behind.
        action.SetResult(RunPageOperation([this] { SyncDeviceClock(device_); }));
    });
    a.SetHandler(QStringLiteral("NewParol"), [this](TAction& action) {
        const std::string password = actions_->ByMacro() ? actions_->Argument().toStdString() : std::string();
        if (!password.empty()) HoldSecret();
        action.SetResult(RunPageOperation([this, password] { device_.ChangePassword(password); }));
    });
    a.SetHandler(QStringLiteral("SetNetAdr"), [this](TAction& action) {
        const std::string argument = actions_->ByMacro() ? actions_->Argument().toStdString() : std::string();
        action.SetResult(RunPageOperation(
            [this, argument] { WriteNetAddress(device_, NetAddressArgument(argument, LoopPosition())); }));
    });
    a.SetHandler(QStringLiteral("SetBaudRate"), [this](TAction& action) {
        const std::string argument = actions_->ByMacro() ? actions_->Argument().toStdString() : std::string();
        action.SetResult(
            RunPageOperation([this, argument] { WriteBaudRate(device_, BaudRateArgument(argument)); }));
    });
    a.SetHandler(QStringLiteral("ReadHash"), [this](TAction& action) {
        ReadHashExecute(action);
        ShowDevicePanel();
    });
    a.SetHandler(QStringLiteral("SaveToFile"), [this](TAction& action) {
        FileCommand(action, [](TFrameBase& page, const QString& file) { page.SaveToFile(file); });
    });
    a.SetHandler(QStringLiteral("SaveToXLS"), [this](TAction& action) {
        FileCommand(action, [](TFrameBase& page, const QString& file) { page.SaveToXLS(file); });
    });
    a.SetHandler(QStringLiteral("LoadFromFile"), [this](TAction& action) {
        FileCommand(action, [](TFrameBase& page, const QString& file) { page.LoadFromFile(file); });
    });
    a.SetHandler(QStringLiteral("PrintChart"), [this](TAction& action) {
        FileCommand(action, [](TFrameBase& page, const QString&) { page.PrintChart(); });
    });
    a.SetHandler(QStringLiteral("PrintTable"), [this](TAction& action) {
        FileCommand(action, [](TFrameBase& page, const QString&) { page.PrintTable(); });
    });
    a.SetHandler(QStringLiteral("SelectPage"), [this](TAction& action) { SelectPageExecute(action); });
    // The page hooks a macro reaches; a page that does not use them ignores them.
    const auto pageHook = [this](std::function<void(TFrameBase&, const QString&)> hook) {
        return [this, hook = std::move(hook)](TAction& action) { FileCommand(action, hook); };
    };
    a.SetHandler(QStringLiteral("SelectTab"),
                 pageHook([](TFrameBase& page, const QString& name) { page.SelectTab(name); }));
    a.SetHandler(QStringLiteral("ClickButton"),
                 pageHook([](TFrameBase& page, const QString& name) { page.ClickButton(name); }));
    // SetTransit's number is for a page that gives the transit mode a meaning; none here does.
    a.SetHandler(QStringLiteral("SetTransit"),
                 pageHook([](TFrameBase& page, const QString&) { page.SetTransit(1); }));
    a.SetHandler(QStringLiteral("SetupTransit"),
                 pageHook([](TFrameBase& page, const QString&) { page.SetTransit(2); }));
    a.SetHandler(QStringLiteral("Statistics"), [this](TAction&) { ShowStatistics(); });
    a.SetHandler(QStringLiteral("TrafficLog"), [this](TAction&) { ShowTrafficLog(); });
    a.SetHandler(QStringLiteral("AddConnection"), [this](TAction& action) {
        if (!AddConnectionExecute()) action.SetResult(-1);
    });
    a.SetHandler(QStringLiteral("EditConnection"), [this](TAction& action) {
        if (!EditConnectionExecute()) action.SetResult(-1);
    });
    a.SetHandler(QStringLiteral("DeleteConnection"), [this](TAction& action) {
        if (!DeleteConnectionExecute()) action.SetResult(-1);
    });
    // One search dialog for the window's life: its list stays until the next search. The window owns it.
    auto findCC = std::make_shared<QPointer<TFindCC>>();
    SetProfileDialog([this, findCC](const QString& title, const std::string& profile) {
        return EditProfile(this, title, profile, {}, [this, findCC](const std::string& line) {
            if (!*findCC) *findCC = new TFindCC([this] { session_.Close(); }, this);
            return RunFindCC(**findCC, line);
        });
    });
}

int TMainForm::RunPageOperation(const std::function<void()>& procedure) {
    if (!currentPage_) {
        connectTimer_.start();
        return -1;
    }
    const TDeviceWork work(*this);
    const TBusyMark busy(*actions_);
    connectTimer_.stop();
    sbConnect_->setEnabled(false);
    sbDisconnect_->setEnabled(false);
    busyTabIndex_ = pageControl_->currentIndex();
    int result = 0;
    try {
        // The wait window is gone and the line closed before an error box shows.
        session_.Run(CurrentProfile(), procedure, {.showWait = true, .onFailure = TOnFailure::Close});
    } catch (const std::exception& e) {
        // A page that has shown its own message already fails without a second box.
        if (dynamic_cast<const TReportedError*>(&e) == nullptr) ShowWarning(e.what());
        result = -1;
    }
    busyTabIndex_ = -1;
    connectTimer_.start();
    return result;
}

void TMainForm::AutoExecute() {
    if ((*actions_)[QStringLiteral("Auto")].Checked()) {
        autoTimer_.start();
    } else {
        autoTimer_.stop();
        CheckAutoIntervalItem();
    }
}

void TMainForm::SetAutoInterval(int seconds) {
    autoTimer_.setInterval(seconds * 1000);
    autoIntervalItems_[static_cast<size_t>(seconds - 1)]->setChecked(true);
}

void TMainForm::CheckAutoIntervalItem() {
    const int ms = autoTimer_.interval();
    const int seconds = ms % 1000 == 0 && ms >= 1000 && ms <= 10000 ? ms / 1000 : 4;
    autoIntervalItems_[static_cast<size_t>(seconds - 1)]->setChecked(true);
}

void TMainForm::AutoPollTick() {
    autoTimer_.stop();
    const bool polling = (*actions_)[QStringLiteral("Auto")].Checked();
    // A tick that falls inside another device operation skips this round instead of nesting an exchange
    // inside the running one.
    if (deviceWork_ > 0 || actions_->Busy()) {
        if (polling) autoTimer_.start();
        return;
    }
    panels_[1]->clear();
    if (currentPage_ && (*actions_)[QStringLiteral("Auto")].Enabled()) {
        const TDeviceWork work(*this);
        try {
            // A failed poll leaves the line as it is: the next operation or the hold countdown closes it.
            session_.Run(CurrentProfile(), [this] { currentPage_->AutoPoll(); },
                         {.showWait = false, .onFailure = TOnFailure::Leave});
        } catch (const std::exception& e) {
            panels_[1]->setText(QString::fromUtf8(e.what()));
        }
    }
    if ((*actions_)[QStringLiteral("Auto")].Checked()) autoTimer_.start();
}

void TMainForm::ReadHashExecute(TAction& action) {
    const TDeviceWork work(*this);
    try {
        // Taken over only when all three were read: a refresh that fails half-way must not leave a table
        // header with the type of this device and no serial number.
        TIdentity read;
        session_.Run(CurrentProfile(), [&] { read = ReadDeviceIdentity(device_); },
                     {.showWait = false, .onFailure = TOnFailure::Leave});
        SetIdentity(std::move(read));
    } catch (const std::exception&) {
        // Silent: the headers then carry the texts read before.
        action.SetResult(-1);
    }
}

void TMainForm::ShowDevicePanel() {
    const TIdentity identity = Identity();
    const QString type = QString::fromStdString(identity.deviceType).trimmed();
    const QString serial = QString::fromStdString(identity.serialNumber).trimmed();
    QStringList parts;
    if (!type.isEmpty() || !serial.isEmpty()) parts << (type + QStringLiteral(" №") + serial).trimmed();
    if (lastReadTime_.isValid()) parts << lastReadTime_.toString(QStringLiteral("hh:mm:ss"));
    panels_[2]->setText(parts.join(QStringLiteral(", ")));
    QStringList tip;
    if (!type.isEmpty() || !serial.isEmpty())
        tip << QStringLiteral("Прибор: %1, зав. номер %2").arg(type, serial);
    if (lastReadTime_.isValid())
        tip << QStringLiteral("Последнее чтение: ") +
                   lastReadTime_.toString(QStringLiteral("dd-MM-yy hh:mm:ss"));
    panels_[2]->setToolTip(tip.join(u'\n'));
}

void TMainForm::FileCommand(TAction& action,
                            const std::function<void(TFrameBase&, const QString&)>& operation) {
    if (!currentPage_) return;
    const QString file = actions_->ByMacro() ? actions_->Argument() : QString();
    try {
        operation(*currentPage_, file);
    } catch (const std::exception& e) {
        action.SetResult(-1);
        // A page that has shown its own message already fails without a second box.
        if (dynamic_cast<const TReportedError*>(&e) == nullptr) ShowWarning(e.what());
    }
}

void TMainForm::SelectPageExecute(TAction& action) {
    const QString caption = actions_->ByMacro() ? actions_->Argument() : QString();
    for (int i = 0; i < pageControl_->count(); ++i) {
        if (pageControl_->tabText(i).trimmed() == caption) {
            pageControl_->setCurrentIndex(i);
            PageControlChange();  // also when that tab was current already
            return;
        }
    }
    action.SetResult(-1);
    ShowWarning("Закладка: '" + caption.toStdString() + "' не найдена");
}

void TMainForm::ShowTrafficLog() {
    // One log per window, made on first use; closing it only hides it, so its rows stay for the next look.
    if (!trafficLog_) trafficLog_ = new TTrafficLog(device_, this);
    trafficLog_->show();
    trafficLog_->raise();
    trafficLog_->activateWindow();
}

void TMainForm::ShowStatistics() {
    if (AskResetStatistics(this, device_.Statistics())) device_.ResetStatistics();
}

}  // namespace tsk::gui
