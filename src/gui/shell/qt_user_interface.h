#pragma once
// The core's user interface seam done with Qt: the wait window, the error box, questions and the password
// dialogs. CheckAbort lets the window process its events (repaint, the "Отмена" button) while the device
// layer waits for bytes.
#include <QPointer>
#include <functional>

#include "core/user_interface.h"

class QLabel;
class QWidget;

namespace tsk::gui {

class TWaitForm;

class TQtUserInterface : public TUserInterface {
   public:
    TQtUserInterface();
    ~TQtUserInterface() override;

    // The window dialogs are centred on and the status panel that shows the wait window's turning bar.
    void SetMainWindow(QWidget* window, QLabel* activityPanel);
    void SetMacroRunningSource(std::function<bool()> source) { macroRunning_ = std::move(source); }

    bool CheckAbort() override;

    void BeginWait() override;
    void EndWait() override;
    bool HasWaitWindow() const override;
    void SetWaitText(const std::string& text) override;
    std::string WaitText() const override;
    // The current wait window; null when none is open.
    TWaitForm* WaitForm() const;
    void SetWaitWindowHidden(bool hidden) override;

    void ShowWarning(const std::string& text) override;
    // On the main window's status bar for a while.
    void Notice(const std::string& text) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text, bool defaultYes) override;

    std::optional<std::string> PromptPassword(const std::string& prompt, const std::string& title) override;
    std::optional<TPasswordChange> PromptPasswordChange(const std::string& title) override;

    bool ModifiersHeld() const override;
    bool MacroRunning() const override;

   private:
    QWidget* DialogParent() const;

    QPointer<QWidget> mainWindow_;
    QPointer<QLabel> activityPanel_;
    QPointer<TWaitForm> waitForm_;  // a child of the main window, which may go first at exit
    int waitDepth_ = 0;
    std::function<bool()> macroRunning_;
};

}  // namespace tsk::gui
