#pragma once
// The one seam through which the core asks a person for anything. The gui implements it with Qt,
// the command-line client and the batch mode with the terminal, tests with scripted answers.
#include <optional>
#include <string>

#include "core/error.h"

namespace tsk {

struct TPasswordChange {
    std::string password;
    int level = 0;  // 0 main, 1 additional
};

class TUserInterface {
   public:
    virtual ~TUserInterface() = default;

    // Let the user interface process pending events; true when the user asked to cancel.
    virtual bool CheckAbort() { return false; }

    // The wait window: shown for the length of an operation (see TWait), with a text and a cancel button.
    virtual void BeginWait() {}
    virtual void EndWait() {}
    virtual bool HasWaitWindow() const { return false; }
    // Text of the current wait window (ignored when there is none).
    virtual void SetWaitText(const std::string& /*text*/) {}
    virtual std::string WaitText() const { return {}; }
    // An operation's own dialog is up and the wait window, which stays on top, would cover it: hidden true
    // puts it aside, false brings it back.
    virtual void SetWaitWindowHidden(bool /*hidden*/) {}

    // A remark that needs no answer and must not stop the work (a modem line without modem-status lines):
    // the status bar, a log line; nothing at all by default.
    virtual void Notice(const std::string& /*text*/) {}

    // Common error box (caption "Ошибка").
    virtual void ShowWarning(const std::string& /*text*/) {}
    virtual void ShowMessage(const std::string& /*title*/, const std::string& /*text*/) {}
    virtual bool AskYesNo(const std::string& /*title*/, const std::string& /*text*/, bool defaultYes) {
        return defaultYes;
    }

    // Password prompts; std::nullopt when the user cancelled.
    virtual std::optional<std::string> PromptPassword(const std::string& /*prompt*/,
                                                      const std::string& /*title*/) {
        return std::nullopt;
    }
    virtual std::optional<TPasswordChange> PromptPasswordChange(const std::string& /*title*/) {
        return std::nullopt;
    }

    virtual bool ModifiersHeld() const { return false; }
    virtual bool MacroRunning() const { return false; }
    // Nobody is at the screen to answer a dialog that waits for a key (the batch mode).
    virtual bool Unattended() const { return false; }
};

// The process-wide user interface; a silent default answers when none was installed.
TUserInterface& UserInterface();
// Installs ui (nullptr restores the silent default). The caller keeps ownership.
void SetUserInterface(TUserInterface* ui);

// The abort hook every waiting loop calls.
inline bool CheckAbort() { return UserInterface().CheckAbort(); }

}  // namespace tsk
