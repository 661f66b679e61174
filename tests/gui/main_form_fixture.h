#pragma once
// The main window built as the program builds it, in a temporary folder with its own settings file and
// connection.cfg, and a page that tests fill with what their device operation does.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "gui/pages/frame_base.h"
#include "gui/common/action_list.h"
#include "gui/shell/configurator.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_user_interface.h"
#include "gui_test_util.h"

namespace guitest {

// A device page whose operations are what the test gives it.
class TestPage : public tsk::gui::TFrameBase {
   public:
    TestPage(tsk::gui::TActionList& actions, std::initializer_list<int> supported,
             std::span<const tsk::gui::TPageCommand> commands = {})
        : TFrameBase(actions, commands) {
        SetSupported(supported);
    }
    void ReadPage() override {
        ++reads;
        if (onRead) onRead();
    }
    void AutoPoll() override {
        ++polls;
        if (onPoll) onPoll();
    }
    void SaveToFile(const QString& fileName) override {
        savedTo << fileName;
        if (onSave) onSave();
    }
    void LoadFromFile(const QString& fileName) override { loadedFrom << fileName; }
    void PrintTable() override { ++prints; }

    int reads = 0;
    int polls = 0;
    int prints = 0;
    QStringList savedTo;
    QStringList loadedFrom;
    std::function<void()> onRead;
    std::function<void()> onPoll;
    std::function<void()> onSave;
};

class MainFormTest : public ::testing::Test {
   protected:
    void SetUp() override {
        tsk::SetSettingsFilePath(dir_.File("tsk550.cfg"));
        tsk::SetUserInterface(&ui_);
    }
    void TearDown() override {
        form_.reset();
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
        EXPECT_TRUE(modal_.unexpected.empty())
            << "unexpected window: " << modal_.unexpected.front().toStdString();
    }

    std::string ProfilesPath() const { return dir_.File("connection.cfg"); }
    std::string SettingsPath() const { return dir_.File("tsk550.cfg"); }
    void WriteProfiles(const std::vector<std::string>& lines) { WriteCp1251Lines(ProfilesPath(), lines); }
    void WriteSettings(const std::vector<std::string>& lines) { WriteCp1251Lines(SettingsPath(), lines); }

    // Builds and shows the window; startup error boxes are left to the test's script.
    tsk::gui::TMainForm& Start(const QStringList& arguments = {}) {
        tsk::gui::TMainFormOptions options;
        options.profileListPath = ProfilesPath();
        options.arguments = arguments;
        options.macroFolder = dir_.Path();
        options.createPages = createPages_;
        form_ = std::make_unique<tsk::gui::TMainForm>(device_, ui_, options);
        form_->ShowAsStored();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        return *form_;
    }

    // The window with the program's own pages on its tabs.
    tsk::gui::TMainForm& StartWithProgramPages() {
        createPages_ = tsk::gui::CreatePages;
        return Start();
    }

    // The simulator on a pseudo-terminal as COM7, and the profiles (by default the one "Sim" that reaches it
    // at address 5).
    void UseSimulator(std::vector<std::string> arguments = {},
                      const std::vector<std::string>& profiles = {"Sim=RS232[5](7,9600,,,,1000)"}) {
        sim_ = std::make_unique<Simulator>(dir_, std::move(arguments));
        WriteSettings({"[ports]", "COM7=" + sim_->linkPath()});
        WriteProfiles(profiles);
    }
    bool LineOpen() const { return ProcessHoldsOpen(sim_->linkPath()); }

    // Puts a page on a tab of its own and makes it the current one.
    TestPage& AddPage(std::initializer_list<int> supported,
                      std::span<const tsk::gui::TPageCommand> commands = {}) {
        auto* page = new TestPage(form_->Actions(), supported, commands);
        form_->PageControl()->setCurrentIndex(form_->PageControl()->addTab(page, QStringLiteral(" Тест ")));
        form_->PageControlChange();
        return *page;
    }

    template <typename T>
    T* Child(const char* name) const {
        T* child = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    tsk::gui::TAction& Action(const char* name) const { return form_->Actions()[QString::fromLatin1(name)]; }
    QString Panel(int index) const { return form_->StatusPanel(index)->text(); }

    TTempFolder dir_;
    ModalScript modal_;
    tsk::TDevice device_;
    tsk::gui::TQtUserInterface ui_;
    std::unique_ptr<tsk::gui::TMainForm> form_;
    std::unique_ptr<Simulator> sim_;
    std::function<void(QTabWidget&, tsk::gui::TActionList&, tsk::TDevice&)> createPages_;
};

}  // namespace guitest
