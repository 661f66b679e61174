// The main window's connection list, the network address field, connect, disconnect and the hold
// countdown.
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "core/error.h"
#include "core/protocol/device.h"
#include "core/protocol/device_session.h"
#include "core/protocol/profile.h"
#include "core/protocol/show_warning.h"
#include "core/protocol/wait_guard.h"
#include "gui/pages/frame_base.h"
#include "gui/common/action_list.h"
#include "gui/shell/command_line.h"
#include "gui/shell/main_form.h"
#include "gui/common/message_box.h"
#include "gui/shell/net_address_edit.h"
#include "gui/shell/qt_user_interface.h"

namespace tsk::gui {
namespace {

// The profile inserted and selected when the loaded list is empty, so the window never starts
// without a connection.
constexpr const char* kDefaultProfile = "Opto(1)";
// The prefix handed to UnusedName; the suggested line for a new connection is that free name, "="
// and the current profile's definition.
constexpr const char* kNewProfileName = "Подключение_";

QString DisplayText(const std::string& line) {
    return QString::fromStdString(std::string(ProfileDisplayText(line)));
}

}  // namespace

// Only the last of the nested work marks to end acts on a close asked for meanwhile. With two
// nested operations, the count goes 2→1 and nothing happens, then 1→0 and the close is queued. The
// zero-delay single shot runs it after the operation's stack has unwound, not inside its frames.
TMainForm::TDeviceWork::~TDeviceWork() {
    if (--form_.deviceWork_ == 0 && form_.closePending_) {
        form_.closePending_ = false;
        QTimer::singleShot(0, &form_, &QWidget::close);
    }
}

// Every load problem goes into one startup problem entry, one per line. A stored selection is used
// only when it is in range: a stored 5 with three entries leaves no selection. An empty list gets
// the default profile, which is then selected.
void TMainForm::LoadConnections() {
    const std::vector<std::string> problems = connections_.Load();
    if (!problems.empty()) {
        QString text;
        for (const std::string& problem : problems) {
            if (!text.isEmpty()) text += u'\n';
            text += QString::fromStdString(problem);
        }
        startupProblems_ << text;
    }
    int select = -1;
    if (connections_.Count() > 0) {
        const int stored = settings_.ReadCurConnection();
        if (stored >= 0 && stored < connections_.Count()) select = stored;
    } else {
        select = connections_.Insert(kDefaultProfile);
    }
    FillConnectionBox(select);
    UpdateDeleteAction();
}

// Signals are blocked so that rebuilding the box does not fire the activation handlers that store
// the selection. A select of -1 leaves the box with no current item.
void TMainForm::FillConnectionBox(int select) {
    const QSignalBlocker blocker(cbConnection_);
    cbConnection_->clear();
    for (const std::string& line : connections_.Entries()) {
        cbConnection_->addItem(DisplayText(line));
    }
    cbConnection_->setCurrentIndex(select);
}

// Gives -1 when the box has no current item or its index lies beyond the connection list.
int TMainForm::CurrentConnection() const {
    const int index = cbConnection_->currentIndex();
    return index >= 0 && index < connections_.Count() ? index : -1;
}

// With no selection this is the empty string, and that is the profile the session operations
// receive.
std::string TMainForm::CurrentProfile() const {
    const int index = CurrentConnection();
    return index < 0 ? std::string() : connections_.Line(index);
}

int TMainForm::NetAddress() const { return eNetAdr_->Value(); }

// An out-of-range index turns into -1 through CurrentConnection, and that -1 is what gets stored.
void TMainForm::SelectConnection(int index) {
    cbConnection_->setCurrentIndex(index);
    ConnectionBoxActivated(CurrentConnection());
}

void TMainForm::StoreSelection(int index) {
    // A macro's loop list is not the user's: its entries must not become the stored selection.
    if (!connectionsBorrowed_) settings_.WriteCurConnection(index);
}

void TMainForm::ConnectionBoxActivated(int index) {
    StoreSelection(index);
    ShowProfileAddress();
}

void TMainForm::ShowProfileAddress() { eNetAdr_->SetValue(ShownProfileAddress(CurrentProfile())); }

// This does nothing when no entry is selected, when the address equals the one already shown, or
// when WithProfileAddress returns an empty line. Replace returns the entry's new position, and the
// box is rebuilt to select the changed line wherever it landed.
void TMainForm::AddressEdited(int address) {
    const int index = CurrentConnection();
    if (index < 0) return;
    const std::string& line = connections_.Line(index);
    if (address == ShownProfileAddress(line)) return;
    const std::string changed = TDevice::WithProfileAddress(line, address);
    if (changed.empty()) return;
    const int moved = connections_.Replace(index, changed);
    FillConnectionBox(connections_.IndexOf(changed));
    SaveConnections();
    // The stored selection is an index: keep it pointing at this profile.
    if (moved != index) StoreSelection(CurrentConnection());
}

// A borrowed list reports success without writing. A successful save clears the remembered error,
// so the same failure later is shown again.
bool TMainForm::SaveConnections() {
    if (connectionsBorrowed_) return true;
    try {
        connections_.Save();
        lastSaveError_.clear();
        return true;
    } catch (const TError& e) {
        // Typing an address saves at every digit: tell the reason once, not at every key.
        if (e.what() != lastSaveError_) {
            lastSaveError_ = e.what();
            ShowWarning(e.what());
        }
        return false;
    }
}

// Delete is enabled only while more than one entry exists, so the command can never empty the
// list.
void TMainForm::UpdateDeleteAction() {
    (*actions_)[QStringLiteral("DeleteConnection")].SetEnabled(connections_.Count() > 1);
}

// A null dialog disables both adding and editing.
void TMainForm::SetProfileDialog(TProfileDialog dialog) {
    profileDialog_ = std::move(dialog);
    (*actions_)[QStringLiteral("AddConnection")].SetEnabled(profileDialog_ != nullptr);
    (*actions_)[QStringLiteral("EditConnection")].SetEnabled(profileDialog_ != nullptr);
}

// Returns true when nothing changed: there is no dialog, or the user cancelled and the dialog
// returned an empty line. The new entry is selected even when saving it failed.
bool TMainForm::AddConnectionExecute() {
    if (!profileDialog_) return true;
    const std::string suggested =
        connections_.UnusedName(kNewProfileName) + "=" + std::string(ProfileDefinition(CurrentProfile()));
    const std::string line = profileDialog_(QStringLiteral("Добавление нового подключения"), suggested);
    if (line.empty()) return true;
    const int index = connections_.Insert(line);
    FillConnectionBox(index);
    const bool saved = SaveConnections();
    ConnectionBoxActivated(index);
    UpdateDeleteAction();
    return saved;
}

// With no current entry, the edited line is inserted rather than replacing one. The selection is
// stored again whenever the entry's position differs from the old index.
bool TMainForm::EditConnectionExecute() {
    if (!profileDialog_) return true;
    const std::string line =
        profileDialog_(QStringLiteral("Редактирование текущего подключения"), CurrentProfile());
    if (line.empty()) return true;
    const int index = CurrentConnection();
    const int moved = index < 0 ? connections_.Insert(line) : connections_.Replace(index, line);
    FillConnectionBox(connections_.IndexOf(line));
    const bool saved = SaveConnections();
    if (moved != index) StoreSelection(CurrentConnection());
    ShowProfileAddress();
    UpdateDeleteAction();
    return saved;
}

// After a removal the first entry is selected, or none when the list has become empty.
bool TMainForm::DeleteConnectionExecute() {
    const int index = CurrentConnection();
    if (index < 0) return true;
    const QString name = DisplayText(connections_.Line(index));
    if (!AskOkCancel(this, QStringLiteral("Удаление подключения"),
                     QStringLiteral("Вы уверены что хотите удалить соединение: '") + name + u'\'')) {
        return true;
    }
    connections_.Remove(index);
    FillConnectionBox(connections_.Count() > 0 ? 0 : -1);
    const bool saved = SaveConnections();
    ConnectionBoxActivated(CurrentConnection());
    UpdateDeleteAction();
    return saved;
}

// The button is disabled at once, so a second click cannot start another open while this one
// waits. The work and busy marks keep the timers and the other actions away from the device.
void TMainForm::ConnectClick() {
    sbConnect_->setEnabled(false);
    const TDeviceWork work(*this);
    const TBusyMark busy(*actions_);
    try {
        const TWait wait;
        session_.Open(CurrentProfile());
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
}

void TMainForm::DisconnectClick() {
    sbDisconnect_->setEnabled(false);
    const TDeviceWork work(*this);
    const TBusyMark busy(*actions_);
    try {
        const TWait wait;
        session_.Close();
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
}

// The start-up macro runs at the first tick that finds no device work. std::exchange clears its
// name before it runs, so a tick re-entered during the macro cannot start it twice. The window
// closes before the signal ends the program.
void TMainForm::HoldCountdownTick() {
    // A tick that comes while the device works (the event loop runs inside every exchange) waits for the
    // next one: it must not close or reuse the line under the running exchange.
    if (deviceWork_ > 0) return;
    if (!startupMacro_.isEmpty()) {
        const QString file = std::exchange(startupMacro_, QString());
        const bool completed = RunMacroFile(file);
        // The program ends with the macro: nobody is there to be asked about unwritten values.
        closeUnasked_ = true;
        close();
        emit StartupMacroFinished(completed);
        return;
    }
    // Only a held line counts down, and a failure while closing it gets a general message.
    if (session_.State() == TSessionState::Held) {
        const TDeviceWork work(*this);
        try {
            session_.Tick();
        } catch (const std::exception&) {
            ShowWarning("Проблемы при разрыве соединения");
        }
    }
    UpdateConnectButtons();
}

// While the line is held, the remaining seconds are shown and only disconnect is enabled.
// Otherwise connect is enabled only for a modem profile with no wait window showing.
void TMainForm::UpdateConnectButtons() {
    if (session_.State() == TSessionState::Held) {
        panels_[3]->setText(QStringLiteral("До разрыва связи осталось %1 с").arg(session_.HoldSeconds()));
        sbDisconnect_->setEnabled(true);
        sbConnect_->setEnabled(false);
        return;
    }
    panels_[3]->clear();
    sbDisconnect_->setEnabled(false);
    sbConnect_->setEnabled(ProfilePortKind(CurrentProfile()) == PortKind::Modem && !ui_.HasWaitWindow());
}

}  // namespace tsk::gui
