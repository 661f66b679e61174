// The action list: the command table as the window shows it, the busy mark and running by name.
#include "gui/common/action_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "core/error.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

struct Expected {
    const char* name;
    const char* category;
    const char* caption;
    const char* shortcut;
};

TEST(ActionList, NamesCategoriesCaptionsAndShortcuts) {
    QWidget owner;
    TActionList actions(&owner);
    // The table checks a subset of the commands. Its rows also confirm that an empty shortcut text
    // gives an empty key sequence, and that ReadHash's caption keeps its trailing space.
    const Expected table[] = {
        {"Read", "MainAction", "Чтение", "Ctrl+R"},
        {"Auto", "MainAction", "Авто", "Ctrl+A"},
        {"Write", "MainAction", "Запись", "Ctrl+W"},
        {"RepeatLastMacro", "MainAction", "Повторить последнюю макрокоманду", "Ctrl+L"},
        {"AddConnection", "Connection", "Добавить подключение", "Ctrl+N"},
        {"DeleteConnection", "Connection", "Удалить подключение", "Ctrl+D"},
        {"EditConnection", "Connection", "Редактировать подключение", "Ctrl+E"},
        {"SyncTime", "Service", "Синхронизация времени", ""},
        {"SetTime", "Service", "Установка даты и времени...", ""},
        {"NewParol", "Service", "Новый пароль...", ""},
        {"ClearComercArh", "Service", "Обнуление счетчика", ""},
        {"MagnitTime", "Service", "Настройки датчика магнита", ""},
        {"SetStamp", "Service", "Установить электронную пломбу", ""},
        {"SetGSM1", "Service", "Конфигурация GSM-модуля", ""},
        {"SelectPage", "Special", "Выбрать закладку", ""},
        {"ReadHash", "Special", "Прочитать тип, серийный номер и ID ", ""},
        {"NextConnection", "Special", "NextConnection", ""},
        {"PrintTable", "FrameDependance", "PrintTable", "Ctrl+P"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        TAction* action = actions.Find(QString::fromUtf8(e.name));
        // ASSERT leaves the whole test at the first missing command instead of dereferencing a
        // null pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Category(), QString::fromUtf8(e.category));
        EXPECT_EQ(action->Caption(), QString::fromUtf8(e.caption));
        EXPECT_EQ(action->Action()->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
    }
    // The command count is checked separately because the table above does not list every command.
    EXPECT_EQ(actions.Actions().size(), 46u);
    // Names are exact: no case folding, no trimming.
    EXPECT_EQ(actions.Find(QStringLiteral("read")), nullptr);
    EXPECT_EQ(actions.Find(QStringLiteral("ReadHash ")), nullptr);
}

TEST(ActionList, HintsSplitIntoTooltipAndStatusText) {
    QWidget owner;
    TActionList actions(&owner);
    EXPECT_EQ(actions[QStringLiteral("Read")].ShortHint(), QStringLiteral("Прочитать"));
    // The long hint is compared exactly, leading space included.
    EXPECT_EQ(actions[QStringLiteral("Read")].LongHint(), QStringLiteral(" Прочитать с электросчетчика"));
    EXPECT_EQ(actions[QStringLiteral("Auto")].ShortHint(), QStringLiteral("Автоопрос"));
}

TEST(ActionList, BusyListSwallowsTriggersAndPutsAToggleBack) {
    QWidget owner;
    TActionList actions(&owner);
    int runs = 0;
    actions.SetHandler(QStringLiteral("NewParol"), [&](TAction&) { ++runs; });
    actions.SetHandler(QStringLiteral("Auto"), [&](TAction&) { ++runs; });
    TAction& autoPoll = actions[QStringLiteral("Auto")];
    autoPoll.SetEnabled(true);

    // While the list is busy, triggers do not reach the handlers, and the checkable Auto command
    // is put back to unchecked. ExecuteByName still reports success.
    actions.SetBusy(true);
    actions[QStringLiteral("NewParol")].Action()->trigger();
    autoPoll.Action()->trigger();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(autoPoll.Checked());
    EXPECT_TRUE(actions.ExecuteByName(QStringLiteral("NewParol"), {}));  // swallowed counts as success
    EXPECT_EQ(runs, 0);

    actions.SetBusy(false);
    // Once the list is not busy, the same trigger runs the handler once and Auto stays checked.
    autoPoll.Action()->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(autoPoll.Checked());
}

TEST(ActionList, ExecuteByNameLikeAMacro) {
    QWidget owner;
    TActionList actions(&owner);
    QString seenArgument;
    bool seenByMacro = false;
    // The handler reads Argument and ByMacro while it runs. A result of -1 makes ExecuteByName
    // return false, and the result stays readable afterwards.
    actions.SetHandler(QStringLiteral("SetStamp"), [&](TAction& action) {
        seenArgument = actions.Argument();
        seenByMacro = actions.ByMacro();
        action.SetResult(seenArgument == QStringLiteral("bad") ? -1 : 0);
    });
    // SetStamp is hidden: a macro still runs it.
    ASSERT_FALSE(actions[QStringLiteral("SetStamp")].Visible());
    EXPECT_TRUE(actions.ExecuteByName(QStringLiteral("SetStamp"), QStringLiteral("x y")));
    EXPECT_EQ(seenArgument, QStringLiteral("x y"));
    EXPECT_TRUE(seenByMacro);
    EXPECT_FALSE(actions.ExecuteByName(QStringLiteral("SetStamp"), QStringLiteral("bad")));
    EXPECT_EQ(actions[QStringLiteral("SetStamp")].Result(), -1);

    // From a menu there is no argument.
    actions[QStringLiteral("SetStamp")].SetVisible(true);
    // A trigger from the menu clears the argument left by the earlier macro call and sets ByMacro
    // to false.
    actions[QStringLiteral("SetStamp")].Action()->trigger();
    EXPECT_FALSE(seenByMacro);
    EXPECT_TRUE(seenArgument.isEmpty());

    // A disabled action does not run and counts as success.
    seenArgument.clear();
    // A disabled command is not run, and ExecuteByName still returns true, as the empty argument
    // shows.
    actions[QStringLiteral("SetStamp")].SetEnabled(false);
    EXPECT_TRUE(actions.ExecuteByName(QStringLiteral("SetStamp"), QStringLiteral("bad")));
    EXPECT_TRUE(seenArgument.isEmpty());

    try {
        // An unknown name throws a TError instead of returning false.
        actions.ExecuteByName(QStringLiteral("Nonsense"), {});
        ADD_FAILURE() << "no error for an unknown command";
    } catch (const tsk::TError& e) {
        EXPECT_STREQ(e.what(), "Команда Nonsense не найдена !");
    }
}

using MainFormActions = MainFormTest;

// Collects the visible, non-separator item texts in menu order, so the checks below compare exact,
// ordered lists.
QStringList VisibleItems(QMenu* menu) {
    QStringList items;
    for (QAction* item : menu->actions()) {
        if (item->isVisible() && !item->isSeparator()) items << item->text();
    }
    return items;
}

TEST_F(MainFormActions, MenusShowWhatThisControllerOffers) {
    Start();
    // The controller's one service command, then the program's own tools.
    EXPECT_EQ(VisibleItems(Child<QMenu>("ServiceMenu")),
              (QStringList{QStringLiteral("Новый пароль..."), QStringLiteral("Статистика обмена..."),
                           QStringLiteral("Журнал обмена")}));
    // No page yet: no file or print command, and nothing to read or write.
    EXPECT_EQ(VisibleItems(Child<QMenu>("FileMenu")),
              (QStringList{QStringLiteral("Чтение"), QStringLiteral("Запись"), QStringLiteral("Выход")}));
    EXPECT_FALSE(Action("Read").Action()->isEnabled());
    EXPECT_FALSE(Action("Write").Action()->isEnabled());
    EXPECT_FALSE(Action("Auto").Action()->isEnabled());
    EXPECT_FALSE(Child<QMenu>("MacroMenu")->menuAction()->isVisible());
    EXPECT_FALSE(Child<QMenu>("PhaseMenu")->menuAction()->isVisible());
    EXPECT_EQ(VisibleItems(Child<QMenu>("SettingsMenu")),
              QStringList{QStringLiteral("Настройка основного порта...")});
    EXPECT_EQ(
        VisibleItems(Child<QMenu>("ConnectionMenu")),
        (QStringList{QStringLiteral("Добавить подключение"), QStringLiteral("Редактировать подключение"),
                     QStringLiteral("Удалить подключение")}));
    // The program talks to the controller, not to a meter.
    EXPECT_EQ(Action("Read").LongHint(), QStringLiteral(" Прочитать с контроллера"));
    EXPECT_EQ(Action("Write").ShortHint(), QStringLiteral("Записать"));
    EXPECT_EQ(Action("Write").LongHint(), QStringLiteral(" Записать в контроллер"));
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Сервис для модуля расширения «GSM/GPRS контроллер»"));
    EXPECT_GE(form_->minimumWidth(), 800);
    EXPECT_GE(form_->minimumHeight(), 600);
}

// Each page command has a name and a caption. Added with a page, they appear in the file menu
// after Write, ahead of the preview item, and fill the page's popup menu.
const TPageCommand kTableCommands[] = {{"SaveToFile", "Сохранить архив в файле"},
                                       {"PrintTable", "Печать архива"}};

TEST_F(MainFormActions, PageDecidesTheMainCommandsAndTheFileCommandsItOffers) {
    Start();
    // The page offers only reading, so Read is enabled while Write and Auto stay disabled.
    auto& page = AddPage({tsk::gui::kPageRead}, kTableCommands);
    EXPECT_TRUE(Action("Read").Action()->isEnabled());
    EXPECT_FALSE(Action("Write").Action()->isEnabled());
    EXPECT_FALSE(Action("Auto").Action()->isEnabled());
    EXPECT_EQ(VisibleItems(Child<QMenu>("FileMenu")),
              (QStringList{QStringLiteral("Чтение"), QStringLiteral("Запись"),
                           QStringLiteral("Сохранить архив в файле"), QStringLiteral("Печать архива"),
                           QStringLiteral("Предварительный просмотр"), QStringLiteral("Выход")}));
    EXPECT_EQ(page.PopupMenu()->actions().size(), 2);

    // A file command from a macro gets the file name; from the menu, none (the page asks).
    EXPECT_TRUE(form_->Actions().ExecuteByName(QStringLiteral("SaveToFile"), QStringLiteral("a.txt")));
    Action("SaveToFile").Action()->trigger();
    // A null QString records the menu call, in which the page has to ask for the file name itself.
    EXPECT_EQ(page.savedTo, (QStringList{QStringLiteral("a.txt"), QString()}));

    // A failing file command shows its error and fails the macro.
    page.onSave = [] { throw tsk::TError("Нет места на диске"); };
    // The fixture is set to answer the next message box, so the error is shown and then dismissed
    // without blocking the test.
    modal_.Box();
    EXPECT_FALSE(form_->Actions().ExecuteByName(QStringLiteral("SaveToFile"), QStringLiteral("b.txt")));
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Нет места на диске"));
}

TEST_F(MainFormActions, ShortcutsReachTheirCommands) {
    // Two profiles give an existing connection that Ctrl+D can offer to delete.
    WriteProfiles({"Один=Opto", "Два=Opto[3]"});
    Start();
    form_->activateWindow();
    // The window must be active for the key click to reach its shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // Cancel answers the confirmation box, so no connection is deleted.
    modal_.Box(QMessageBox::Cancel);
    QTest::keyClick(form_.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Удаление подключения"));
}

}  // namespace
