// The main window's side of the macros: the host the engine runs lines through, the "Макрокоманды" menu and
// the start-up macro of the command line.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QThread>

#include "core/protocol/show_warning.h"
#include "core/shell/macro_engine.h"
#include "core/shell/macro_host.h"
#include "core/shell/macro_menu.h"
#include "gui/common/action_list.h"
#include "gui/shell/for_connection_form.h"
#include "gui/shell/main_form.h"
#include "gui/common/menu_mnemonics.h"

namespace tsk::gui {

class TMainForm::TMacroHostImpl : public TMacroHost {
   public:
    explicit TMacroHostImpl(TMainForm& form) : form_(form) {}

    bool ExecuteActionByName(const std::string& name, const std::string& argument) override {
        emit form_.MacroStepStarting(form_.macroEngine_->Context().lineIndex);
        return form_.actions_->ExecuteByName(QString::fromStdString(name), QString::fromStdString(argument));
    }
    std::vector<std::string> Connections() const override { return form_.connections_.Entries(); }
    void ReplaceConnections(const std::vector<std::string>& entries) override {
        form_.ReplaceConnections(entries);
    }
    int SelectedConnection() const override { return form_.CurrentConnection(); }
    void SelectConnection(int index) override { form_.SelectConnectionQuietly(index); }

    bool ShowForConnectionDialog(TForConnectionChoice& choice) override {
        // One form per window, made on first use, so its state survives between macros.
        if (!loopForm_) loopForm_ = new TForConnectionForm(&form_);
        return loopForm_->Execute(choice);
    }

    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void WaitSeconds(int seconds) override { QThread::sleep(static_cast<unsigned long>(seconds)); }
    void SetMacroRunning(bool running) override { form_.macroRunning_ = running; }

   private:
    TMainForm& form_;
    TForConnectionForm* loopForm_ = nullptr;  // owned by the window
};

void TMainForm::CreateMacroEngine() {
    macroHost_ = std::make_unique<TMacroHostImpl>(*this);
    macroEngine_ = std::make_unique<TMacroEngine>(*macroHost_);
    macroEngine_->SetMacroFolder(options_.macroFolder);
    macroEngine_->RegisterActions(actions_->Core());
    FillMacroMenu();
    connect(macroMenu_, &QMenu::aboutToShow, this, &TMainForm::FillMacroMenu);
}

int TMainForm::LoopPosition() const { return macroEngine_->Context().loopPosition; }

void TMainForm::FillMacroMenu() {
    // Made again from the folder each time it opens: files added or removed meanwhile show.
    macroMenu_->clear();
    for (const std::string& file : ListMacroFiles(options_.macroFolder)) {
        const QString caption = QString::fromStdString(MacroMenuCaption(file));
        // "&" would make the next letter an accelerator: the caption must read as the file is named.
        QAction* item = macroMenu_->addAction(QString(caption).replace(u'&', QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, caption] { RunMenuMacro(caption); });
    }
    macroMenu_->menuAction()->setVisible(!macroMenu_->actions().isEmpty());
    // Ctrl+L, shown where the macros are.
    macroMenu_->addSeparator();
    macroMenu_->addAction((*actions_)[QStringLiteral("RepeatLastMacro")].Action());
    GiveMnemonics(*macroMenu_);
}

void TMainForm::RunMenuMacro(const QString& caption) {
    try {
        macroEngine_->RunMenuMacro(caption.toStdString());
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
}

bool TMainForm::RunMacroFile(const QString& file) {
    try {
        return macroEngine_->RunMacroFile(file.toStdString());
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        return false;
    }
}

void TMainForm::ReplaceConnections(const std::vector<std::string>& entries) {
    connections_.Assign(entries);
    // A loop's list lives only as long as the macro; the list put back afterwards is the user's own again.
    connectionsBorrowed_ = macroRunning_;
    FillConnectionBox(-1);
}

void TMainForm::SelectConnectionQuietly(int index) {
    // The macro's choice of entry is not the user's: the stored selection stays.
    cbConnection_->setCurrentIndex(index >= 0 && index < connections_.Count() ? index : -1);
    ShowProfileAddress();
}

}  // namespace tsk::gui
