/*
 * Carries out the core's user-interface calls with Qt widgets. BeginWait and EndWait count
 * nesting, so one TWaitForm serves every nested wait. The form is held by a QPointer, which turns
 * null if its parent deletes it first. Boxes and dialogs pick their parent through DialogParent,
 * so they stack above an open modal window or the wait window. CheckAbort pumps the event loop and
 * reads the wait form's cancel state, which is how a long device wait learns of the user's
 * "Отмена".
 */
#include "gui/shell/qt_user_interface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QWidget>

#include "core/secret.h"
#include "gui/protocol/change_password_dlg.h"
#include "gui/protocol/password_dlg.h"
#include "gui/common/message_box.h"
#include "gui/shell/wait_form.h"

namespace tsk::gui {

TQtUserInterface::TQtUserInterface() = default;

// The QPointer is null if the main window already deleted its child, and deleting null does
// nothing.
TQtUserInterface::~TQtUserInterface() { delete waitForm_.data(); }

void TQtUserInterface::SetMainWindow(QWidget* window, QLabel* activityPanel) {
    mainWindow_ = window;
    activityPanel_ = activityPanel;
}

bool TQtUserInterface::CheckAbort() {
    // Without this, the wait window would neither repaint nor take a click on its cancel button
    // during a blocking exchange.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return waitForm_ && waitForm_->Cancelled();
}

void TQtUserInterface::BeginWait() {
    // The wait window always stays on top; nested waits share the outer window.
    if (waitDepth_++ == 0) waitForm_ = new TWaitForm(mainWindow_.data(), activityPanel_.data());
}

void TQtUserInterface::EndWait() {
    // An unmatched EndWait is ignored, so the depth never goes below zero.
    if (waitDepth_ == 0) return;
    // Only the outermost EndWait deletes the window: depth 2 drops to 1 and the window stays.
    if (--waitDepth_ == 0) delete waitForm_.data();
}

bool TQtUserInterface::HasWaitWindow() const { return waitForm_ != nullptr; }

void TQtUserInterface::SetWaitText(const std::string& text) {
    if (waitForm_) waitForm_->SetText(QString::fromStdString(text));
}

std::string TQtUserInterface::WaitText() const {
    return waitForm_ ? waitForm_->Text().toStdString() : std::string();
}

TWaitForm* TQtUserInterface::WaitForm() const { return waitForm_.data(); }

QWidget* TQtUserInterface::DialogParent() const {
    // An open modal dialog becomes the parent, so the new box stacks on it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // Above the wait window, which stays on top of the main window.
    if (waitForm_) return waitForm_.data();
    return mainWindow_.data();
}

void TQtUserInterface::SetWaitWindowHidden(bool hidden) {
    if (waitForm_) waitForm_->setVisible(!hidden);
}

void TQtUserInterface::Notice(const std::string& text) {
    constexpr int kShownMs = 15000;
    // Only a QMainWindow has a status bar; any other main window gets no notice.
    if (auto* window = qobject_cast<QMainWindow*>(mainWindow_.data()))
        window->statusBar()->showMessage(QString::fromStdString(text), kShownMs);
}

void TQtUserInterface::ShowWarning(const std::string& text) {
    ShowErrorBox(DialogParent(), QStringLiteral("Ошибка"), QString::fromStdString(text));
}

void TQtUserInterface::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, DialogParent());
    // Plain text, so markup characters in the message show as they are.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TQtUserInterface::AskYesNo(const std::string& title, const std::string& text, bool defaultYes) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, DialogParent());
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    UseRussianButtons(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> TQtUserInterface::PromptPassword(const std::string& prompt,
                                                            const std::string& title) {
    HoldSecret();
    TPasswordDlg dialog(DialogParent());
    dialog.SetPrompt(QString::fromStdString(prompt));
    dialog.setWindowTitle(QString::fromStdString(title));
    // Cancel or closing the dialog gives nullopt, which callers can tell apart from an empty
    // password.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Password().toStdString();
}

std::optional<TPasswordChange> TQtUserInterface::PromptPasswordChange(const std::string& title) {
    HoldSecret();
    TChangePasswordDlg dialog(DialogParent());
    dialog.setWindowTitle(QString::fromStdString(title));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TPasswordChange{dialog.NewPassword().toStdString(), dialog.Level()};
}

bool TQtUserInterface::ModifiersHeld() const {
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    // Ctrl and Alt must both be down; either one alone gives false.
    return (held & Qt::ControlModifier) && (held & Qt::AltModifier);
}

// With no source set, no macro is reported as running.
bool TQtUserInterface::MacroRunning() const { return macroRunning_ && macroRunning_(); }

}  // namespace tsk::gui
