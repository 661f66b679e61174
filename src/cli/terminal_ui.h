#pragma once
// The user interface of the command-line client: Ctrl+C is the cancel button.
#include "core/user_interface.h"

namespace tsk::cli {

class TTerminalUi : public TUserInterface {
   public:
    TTerminalUi();  // installs the Ctrl+C handler
    bool CheckAbort() override;
    void ShowWarning(const std::string& text) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
};

}  // namespace tsk::cli
