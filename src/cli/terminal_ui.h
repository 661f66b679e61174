#pragma once
// The user interface of the command-line client: Ctrl+C is the cancel button, prompts are answered from
// the command line first and then, when there is a terminal, on the terminal with the echo off.
#include <optional>
#include <string>

#include "core/user_interface.h"

namespace tsk::cli {

class TTerminalUi : public TUserInterface {
   public:
    TTerminalUi();  // installs the Ctrl+C handler
    bool CheckAbort() override;
    void ShowWarning(const std::string& text) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    void Notice(const std::string& text) override;
    std::optional<std::string> PromptPassword(const std::string& prompt, const std::string& title) override;
    std::optional<TPasswordChange> PromptPasswordChange(const std::string& title) override;

    // The first password prompt is answered with this text (--password).
    void SetPresetPassword(const std::string& password) { presetPassword_ = password; }
    // The answer of the password-change dialog (the passwd command).
    void SetPasswordChange(const TPasswordChange& change) { passwordChange_ = change; }
    // Overwrites the answers not yet given.
    void WipePasswords();

   private:
    std::optional<std::string> presetPassword_;
    std::optional<TPasswordChange> passwordChange_;
};

}  // namespace tsk::cli
