// Macros as the user meets them in the window: the "Макрокоманды" menu made from the folder's *.kzm files,
// Ctrl+L repeating the last menu macro, the loop dialog of a ranged ForConnection, and the connection box
// a macro leaves behind. Each macro saves the page's table under a name of its own, so what was saved
// tells which macro ran and with which connection.
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <filesystem>

#include "core/error.h"
#include "core/text/ini_file.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

const TPageCommand kSaveCommand[] = {{"SaveToFile", "Сохранить таблицу в файле"}};

// What a save saw: the file name the macro gave and the connection it ran under.
struct Save {
    QString file;
    std::string profile;
    int address;
    bool operator==(const Save&) const = default;
};

void PrintTo(const Save& s, std::ostream* os) {
    *os << s.file.toStdString() << " @ " << s.profile << " [" << s.address << "]";
}

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

class MacroMenu : public MainFormTest {
   protected:
    void WriteMacro(const std::string& name, const std::vector<std::string>& lines) {
        WriteCp1251Lines(dir_.File(name), lines);
    }

    // The window with a page that records its saves.
    TestPage& StartWithPage() {
        Start();
        page_ = &AddPage({}, kSaveCommand);
        page_->onSave = [this] {
            saves_.push_back({page_->savedTo.back(), form_->CurrentProfile(), form_->NetAddress()});
            boxInSave_ = Items(Child<QComboBox>("cbConnection"));
            if (failSave_ && static_cast<int>(saves_.size()) == failSave_) throw tsk::TError("Диск полон");
        };
        return *page_;
    }

    QMenu* Menu() const { return Child<QMenu>("MacroMenu"); }
    // The macros' items as the menu shows them ("&&" is drawn as one "&"), without the repeat command
    // under them.
    QStringList Shown() const {
        QStringList shown;
        for (QAction* item : Menu()->actions()) {
            if (item->isSeparator()) break;
            shown << item->iconText();
        }
        return shown;
    }
    QAction* RepeatItem() const { return Action("RepeatLastMacro").Action(); }
    void Click(const QString& shown) const {
        for (QAction* item : Menu()->actions()) {
            if (item->iconText() == shown) return item->trigger();
        }
        ADD_FAILURE() << "no menu item " << shown.toStdString();
    }
    void PressCtrlL() {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_L, Qt::ControlModifier);
    }
    QStringList SavedFiles() const {
        QStringList files;
        for (const Save& s : saves_) files << s.file;
        return files;
    }

    TestPage* page_ = nullptr;
    std::vector<Save> saves_;
    QStringList boxInSave_;  // the connection box as the last save saw it
    int failSave_ = 0;       // the save (counted from 1) that fails; 0: none
};

TEST_F(MacroMenu, HiddenWithoutMacroFiles) {
    WriteBytes(dir_.File("notes.txt"), "SaveToFile(x)\r\n");
    WriteBytes(dir_.File("old.kzm.bak"), "SaveToFile(x)\r\n");
    std::filesystem::create_directory(dir_.File("folder.kzm"));
    Start();
    EXPECT_FALSE(Menu()->menuAction()->isVisible());
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(MacroMenu, CaptionsAreTheNamesUpToTheFirstDotShownAsWritten) {
    for (const char* name : {"b.kzm", "a.b.kzm", "R&D.kzm", "отчёт.KZM"}) WriteBytes(dir_.File(name), "");
    Start();
    EXPECT_TRUE(Menu()->menuAction()->isVisible());
    EXPECT_EQ(Shown(), (QStringList{"a", "b", "R&D", QStringLiteral("отчёт")}));
    // Under them the repeat command, showing its key.
    ASSERT_EQ(Menu()->actions().size(), 6);
    EXPECT_TRUE(Menu()->actions()[4]->isSeparator());
    EXPECT_EQ(Menu()->actions()[5], RepeatItem());
    EXPECT_EQ(RepeatItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
}

TEST_F(MacroMenu, ClickingAnItemRunsItsCaptionsFile) {
    WriteMacro("a.b.kzm", {"SaveToFile(a.b)"});
    WriteMacro("R&D.kzm", {"SaveToFile(R&D)"});
    WriteMacro("bad.kzm", {"SaveToFile(bad)", "Bogus", "SaveToFile(after)"});
    StartWithPage();

    // The item of "a.b.kzm" looks for "a.kzm": nothing there, nothing happens.
    Click("a");
    EXPECT_TRUE(saves_.empty());
    // The menu was made at start; the file is looked for at each click.
    WriteMacro("a.kzm", {"SaveToFile(a)"});
    Click("a");
    Click("R&D");
    EXPECT_EQ(SavedFiles(), (QStringList{"a", "R&D"}));

    modal_.Box();
    Click("bad");
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Ошибка"));
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Команда Bogus не найдена !"));
    EXPECT_EQ(SavedFiles(), (QStringList{"a", "R&D", "bad"}));
    EXPECT_FALSE(form_->MacroRunning());
}

TEST_F(MacroMenu, CtrlLRunsTheLastMenuMacroAgain) {
    WriteMacro("a.kzm", {"SaveToFile(a)"});
    WriteMacro("b.kzm", {"SaveToFile(b)"});
    StartWithPage();
    PressCtrlL();  // no menu macro yet
    EXPECT_TRUE(saves_.empty());

    Click("a");
    Click("b");
    PressCtrlL();
    // A macro run by name (as from the command line) is not remembered; the file is read anew.
    EXPECT_TRUE(form_->RunMacroFile(QString::fromStdString(dir_.File("a.kzm"))));
    WriteMacro("b.kzm", {"SaveToFile(b2)"});
    PressCtrlL();
    EXPECT_EQ(SavedFiles(), (QStringList{"a", "b", "b", "a", "b2"}));
}

class MacroLoop : public MacroMenu {
   protected:
    void SetUp() override {
        MacroMenu::SetUp();
        WriteProfiles({"Один=Opto[3]", "Два=Opto[7]"});
        profilesBefore_ = ReadBytes(ProfilesPath());
    }
    void RequestLoopDialog() { WriteSettings({"[common]", "cur_connection=1", "forconnection_request=1"}); }

    // After every macro: the user's list, selection and address, and nothing of the loop on disk.
    void ExpectUsersConnections() const {
        EXPECT_EQ(Items(Child<QComboBox>("cbConnection")),
                  (QStringList{QStringLiteral("Два"), QStringLiteral("Один")}));
        EXPECT_EQ(form_->CurrentConnection(), 1);
        EXPECT_EQ(form_->CurrentProfile(), "Один=Opto[3]");
        EXPECT_EQ(form_->NetAddress(), 3);
        EXPECT_FALSE(form_->MacroRunning());
        EXPECT_EQ(ReadBytes(ProfilesPath()), profilesBefore_);
        EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("common", "cur_connection", -1), 1);
    }

    std::string profilesBefore_;
};

TEST_F(MacroLoop, DialogIsShownOnceAndTheLoopVisitsOnlyTheCheckedNumbers) {
    RequestLoopDialog();
    WriteMacro("loop.kzm",
               {"ForConnection(Щит%d=Opto[%d];1;3)", "SaveToFile(t)", "NextConnection", "Repeat(2)"});
    StartWithPage();
    QStringList offered;
    modal_.Then([&offered](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Выбор параметров цикла"));
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbTitle"))->text(),
                  QStringLiteral("Щит%d=Opto[%d];1;3"));
        auto* numbers = window->findChild<QListWidget*>(QStringLiteral("clbNumbers"));
        for (int row = 0; row < numbers->count(); ++row) {
            offered << numbers->item(row)->text() + (numbers->item(row)->checkState() == Qt::Checked
                                                         ? QStringLiteral("+")
                                                         : QString());
        }
        numbers->item(1)->setCheckState(Qt::Unchecked);
        window->findChild<QPushButton*>(QStringLiteral("btEnter"))->click();
    });
    Click("loop");
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(offered, (QStringList{"1+", "2+", "3+"}));
    // Both passes of Repeat take the one answer.
    EXPECT_EQ(saves_, (std::vector<Save>{{"t", "Щит1=Opto[1]", 1},
                                         {"t", "Щит3=Opto[3]", 3},
                                         {"t", "Щит1=Opto[1]", 1},
                                         {"t", "Щит3=Opto[3]", 3}}));
    ExpectUsersConnections();
}

TEST_F(MacroLoop, CancellingTheDialogEndsTheMacro) {
    RequestLoopDialog();
    WriteMacro("loop.kzm", {"SaveToFile(before)", "ForConnection(Щит%d=Opto[%d];1;3)", "SaveToFile(t)",
                            "NextConnection", "SaveToFile(after)"});
    StartWithPage();
    const std::function<void(QWidget*)> cancels[] = {
        [](QWidget* window) { window->findChild<QPushButton*>(QStringLiteral("btCancel"))->click(); },
        [](QWidget* window) { window->close(); },
    };
    for (const auto& cancel : cancels) {
        modal_.Then(cancel).Box();
        Click("loop");
        ASSERT_TRUE(modal_.Done());
        EXPECT_EQ(modal_.boxes.back().text, QStringLiteral("Отмена выполнения макрокоманды"));
        ExpectUsersConnections();
    }
    EXPECT_EQ(SavedFiles(), (QStringList{"before", "before"}));
}

TEST_F(MacroLoop, EveryEndOfAMacroBringsTheUsersConnectionsBack) {
    WriteSettings({"[common]", "cur_connection=1"});
    const std::string loop = "ForConnection(D%d=Opto[%d];1;2)";
    struct Case {
        std::vector<std::string> lines;
        int failSave;
        size_t saves;
        const char* box;  // nullptr: the macro runs to its end
    };
    const Case cases[] = {
        {{loop, "SaveToFile(t)", "NextConnection"}, 0, 2, nullptr},
        {{loop, "SaveToFile(t)", "NextConnection", "Bogus"}, 0, 2, "Команда Bogus не найдена !"},
        {{loop, "SaveToFile(t)", "Read)"}, 0, 1, "Неправильная команда: Read)"},
        {{loop, "SaveToFile(t)", "NextConnection"}, 2, 2, "Диск полон"},
        // Deleting an entry of the loop's list changes neither connection.cfg nor the stored selection.
        {{loop, "SaveToFile(t)", "NextConnection", "DeleteConnection"},
         0,
         2,
         "Вы уверены что хотите удалить соединение: 'D2'"},
        {{"ForConnection(D%d=Opto[%d];1;300)"},
         0,
         0,
         "Ошибка в аргументе команды 'ForConnection': D%d=Opto[%d];1;300"},
    };
    WriteMacro("job.kzm", {});
    StartWithPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        saves_.clear();
        failSave_ = c.failSave;
        WriteMacro("job.kzm", c.lines);
        if (c.box) modal_.Box();
        Click("job");
        ASSERT_TRUE(modal_.Done());
        if (c.box) {
            EXPECT_EQ(modal_.boxes.back().text, QString::fromUtf8(c.box));
        }
        EXPECT_EQ(saves_.size(), c.saves);
        if (!saves_.empty()) {
            EXPECT_EQ(saves_.front(), (Save{"t", "D1=Opto[1]", 1}));
            EXPECT_EQ(boxInSave_, (QStringList{"D1", "D2"}));
        }
        ExpectUsersConnections();
    }
}

}  // namespace
