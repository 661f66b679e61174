// The macro engine against a stand-in main window: real macro files in a fresh folder, the window's
// actions as recording handlers, the loop dialog and the clock scripted.
#include "core/shell/macro_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/error.h"
#include "core/settings_path.h"
#include "core/shell/action_list.h"
#include "core/shell/macro_host.h"
#include "core/shell/macro_menu.h"
#include "core/text/text_file.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;
using TLines = std::vector<std::string>;

// The user's own connection list and selection; every run, failed or not, must leave these exactly
// as they were.
const TLines kUserConnections = {"Opto(1)", "Щит=RS485[5,2](3,19200)", "Склад=TCP(10.0.0.7:4001)"};
constexpr int kUserSelection = 1;

// A Read as the window's page would see it: the profile line it connects with and where the loop stood.
struct TRead {
    std::string connection;
    int loopPosition;
    int pass;
    bool operator==(const TRead&) const = default;
};

// Implements TMacroHost for the engine: the window's actions are recording handlers in a
// TActionList, and what they see is kept in public fields that the tests inspect.
class TTestHost : public TMacroHost {
   public:
    TTestHost() {
        // actions and engine are declared before the constructor body runs, so the engine can add
        // its own commands to the list before the window's actions are added.
        engine.RegisterActions(actions);
        Add("Read", [this](TAction& a) {
            // Read records the selected line and the engine's loop position and pass at the moment
            // of the call; failingRead counts calls from 1, so the Nth Read leaves -1 and fails.
            reads.push_back({Selected(), engine.Context().loopPosition, engine.Context().pass});
            if (static_cast<int>(reads.size()) == failingRead) a.result = -1;
        });
        // SaveToFile writes the selected line to the path in its argument, replacing whatever was
        // there.
        Add("SaveToFile", [this](TAction& a) { WriteBytes(a.Argument(), Selected()); });
        Add("SelectPage", [this](TAction& a) {
            if (a.Argument() == "Конфигурация")
                page = a.Argument();
            else
                a.result = -1;  // the window has shown "Закладка: ... не найдена"
        });
        // Boom throws as a window action might; Mark only sets a flag, so a set flag proves the
        // macro reached the line after.
        Add("Boom", [](TAction&) { throw TError("Порт занят"); });
        Add("Mark", [this](TAction&) { marked = true; });
    }

    bool ExecuteActionByName(const std::string& name, const std::string& argument) override {
        return actions.ExecuteActionByName(name, argument);
    }
    TLines Connections() const override { return connections; }
    void ReplaceConnections(const TLines& entries) override { connections = entries; }
    int SelectedConnection() const override { return selected; }
    void SelectConnection(int index) override {
        selected = index >= 0 && index < static_cast<int>(connections.size()) ? index : -1;
    }
    bool ShowForConnectionDialog(TForConnectionChoice& choice) override {
        ++dialogShown;
        // Without a scripted dialog the choice is accepted as offered.
        return dialog ? dialog(choice) : true;
    }
    // clock records an E for each ProcessEvents call and W plus the seconds for each wait, so
    // Pause(20) leaves "EW20".
    void ProcessEvents() override { clock += "E"; }
    void WaitSeconds(int seconds) override { clock += "W" + std::to_string(seconds); }
    // Each SetMacroRunning call is logged; one complete run leaves {true, false}.
    void SetMacroRunning(bool running) override { runningChanges.push_back(running); }

    std::string Selected() const {
        return selected < 0 ? "<none>" : connections[static_cast<size_t>(selected)];
    }

    TActionList actions;
    TMacroEngine engine{*this};
    TLines connections = kUserConnections;
    int selected = kUserSelection;
    std::vector<TRead> reads;
    int failingRead = 0;  // the Read (counted from 1) that fails; 0: none
    std::string page;
    bool marked = false;
    std::function<bool(TForConnectionChoice&)> dialog;
    int dialogShown = 0;
    std::string clock;
    std::vector<bool> runningChanges;

   private:
    void Add(const char* name, TActionHandler handler) {
        TAction action;
        action.name = name;
        action.handler = std::move(handler);
        actions.Add(std::move(action));
    }
};

class MacroEngineTest : public ::testing::Test {
   protected:
    // The settings path points into the fresh folder, so the engine reads forconnection_request
    // only from files these tests write; TearDown clears it so later tests are not affected.
    void SetUp() override { SetSettingsFilePath(m_dir.File("tsk550.cfg")); }
    void TearDown() override { SetSettingsFilePath(""); }

    // Macro files are CP1251 with CR LF, as the program writes its text files.
    std::string Macro(const TLines& lines, const std::string& name = "test.kzm") {
        WriteTextFileLines(m_dir.File(name), lines);
        return m_dir.File(name);
    }
    void RequestLoopDialog() {
        // Turns on the setting that makes ForConnection show its choice dialog before the loop.
        WriteBytes(m_dir.File("tsk550.cfg"), "[common]\r\nforconnection_request=1\r\n");
    }

    // What a run leaves behind in every case.
    static void ExpectRestored(const TTestHost& host) {
        EXPECT_EQ(host.connections, kUserConnections);
        EXPECT_EQ(host.selected, kUserSelection);
        EXPECT_EQ(host.runningChanges, (std::vector<bool>{true, false}));
        EXPECT_FALSE(host.engine.Running());
    }
    static std::vector<std::string> ReadConnections(const TTestHost& host) {
        std::vector<std::string> lines;
        for (const auto& read : host.reads) lines.push_back(read.connection);
        return lines;
    }

    TTempFolder m_dir;
    TTestHost m_host;
};

TEST_F(MacroEngineTest, LoopReadsAndSavesEachGeneratedConnectionThenRestoresTheList) {
    const std::string report = m_dir.File("конфигурация.txt");
    m_host.runningChanges.clear();
    // Both %d in the format get the same number, so pass 1 gives "Счётчик 1=RS485[1,2](3,19200)".
    // The lines between ForConnection and NextConnection run once for each generated line, with
    // loop positions 0 to 2.
    m_host.engine.RunMacroFile(Macro({
        "// конфигурация счётчиков 1..3",
        "SelectPage(Конфигурация)",
        "ForConnection(\"Счётчик %d=RS485[%d,2](3,19200)\";1;3)",
        "  Read",
        "  SaveToFile(" + report + ")",
        "NextConnection",
        "Mark",
    }));
    EXPECT_EQ(m_host.page, "Конфигурация");
    EXPECT_EQ(m_host.reads, (std::vector<TRead>{{"Счётчик 1=RS485[1,2](3,19200)", 0, 0},
                                                {"Счётчик 2=RS485[2,2](3,19200)", 1, 0},
                                                {"Счётчик 3=RS485[3,2](3,19200)", 2, 0}}));
    EXPECT_EQ(ReadBytes(report), "Счётчик 3=RS485[3,2](3,19200)");  // overwritten on each pass
    EXPECT_TRUE(m_host.marked);                                     // the loop ends after NextConnection
    EXPECT_EQ(m_host.engine.Context().loopPosition, 3);             // past the end
    ExpectRestored(m_host);
}

// Each form must give exactly these lines in this order and still restore the user's list.
TEST_F(MacroEngineTest, LoopForms) {
    struct TCase {
        std::string forConnection;
        TLines visited;
    } cases[] = {
        // No argument: the list as it stands.
        {"ForConnection", kUserConnections},
        {"ForConnection()", kUserConnections},
        // One item: that line itself, not formatted.
        {"ForConnection(x%d=Opto(1))", {"x%d=Opto(1)"}},
        {"ForConnection(\"a;b %d\";-1;1)", {"a;b -1", "a;b 0", "a;b 1"}},
        {"ForConnection(Opto(%d);7;7)", {"Opto(7)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forConnection);
        // A fresh host per case, so no list or selection carries over between cases.
        TTestHost host;
        host.engine.RunMacroFile(Macro({c.forConnection, "Read", "NextConnection"}));
        EXPECT_EQ(ReadConnections(host), c.visited);
        ExpectRestored(host);
    }
}

TEST_F(MacroEngineTest, LoopSpanOf255IsTheLargest) {
    // From 0 to 255 gives 256 lines; %03d pads to three digits, so the first is "Opto(000)".
    m_host.engine.RunMacroFile(Macro({"ForConnection(Opto(%03d);0;255)", "Read", "NextConnection"}));
    ASSERT_EQ(m_host.reads.size(), 256u);
    EXPECT_EQ(m_host.reads.front().connection, "Opto(000)");
    EXPECT_EQ(m_host.reads.back().connection, "Opto(255)");
}

TEST_F(MacroEngineTest, ErrorsEndTheMacroWithTheirTextAfterTheRestore) {
    const std::string argError = "Ошибка в аргументе команды 'ForConnection': ";
    struct TCase {
        TLines lines;
        std::string message;
    } cases[] = {
        {{"Write"}, "Команда Write не найдена !"},
        {{"read"}, "Команда read не найдена !"},
        {{"Read (x)"}, "Команда Read  не найдена !"},
        {{"SaveToFile(a.txt "}, "Неправильная команда: SaveToFile(a.txt"},
        {{"Read)"}, "Неправильная команда: Read)"},
        {{"NextConnection"}, "Команда: 'NextConnection' ошибка в логике макроса"},
        {{"Repeat(x)"}, "Команда: 'Repeat' ошибка аргумента"},
        {{"Repeat( 2)"}, "Команда: 'Repeat' ошибка аргумента"},
        {{"ForConnection(Opto(%d);3;1)"}, argError + "Opto(%d);3;1"},
        {{"ForConnection(Opto(%d);1;300)"}, argError + "Opto(%d);1;300"},
        {{"ForConnection(Opto(%d);0;256)"}, argError + "Opto(%d);0;256"},
        {{"ForConnection(Opto(%d);-2147483648;2147483647)"}, argError + "Opto(%d);-2147483648;2147483647"},
        {{"ForConnection(Opto(%d);1)"}, argError + "Opto(%d);1"},
        {{"ForConnection(Opto(%d);1;2;3)"}, argError + "Opto(%d);1;2;3"},
        {{"ForConnection(Щит %d=Opto(%d);1;3)"}, argError + "Щит %d=Opto(%d);1;3"},  // unquoted blank
        {{"ForConnection(  )"}, argError + "  "},
        {{"ForConnection(Opto(%s);1;3)"}, argError + "Opto(%s);1;3"},
        {{"ForConnection(\"x%n=Opto(%d)\";1;3)"}, argError + "\"x%n=Opto(%d)\";1;3"},
        {{"ForConnection(Opto(%d);один;3)"}, "'один' не является целым числом"},
        {{"Boom"}, "Порт занят"},
        // Inside a loop: the generated list and its selection go too.
        {{"ForConnection(Opto(%d);1;3)", "Read", "NextConnection", "NextConnection", "Read", "Boom"},
         "Порт занят"},
        {{"ForConnection(Opto(%d);1;3)", "Read", "Read)"}, "Неправильная команда: Read)"},
    };
    // Every case gets "Mark" appended; the flag staying false proves the error stopped the macro,
    // and the restore is checked after the failure too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        TTestHost host;
        TLines lines = c.lines;
        lines.push_back("Mark");
        try {
            host.engine.RunMacroFile(Macro(lines));
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(host.marked);
        ExpectRestored(host);
    }
}

TEST_F(MacroEngineTest, FailedActionEndsTheMacroQuietly) {
    // A handler that leaves -1 ends the macro without an exception: Read fails through
    // failingRead, SelectPage because its page is unknown.
    for (TLines lines : {TLines{"Read", "Mark"}, TLines{"SelectPage(Архив)", "Mark"}}) {
        TTestHost host;
        host.failingRead = 1;
        EXPECT_NO_THROW(host.engine.RunMacroFile(Macro(lines)));
        EXPECT_FALSE(host.marked);
        ExpectRestored(host);
    }
}

TEST_F(MacroEngineTest, RepeatRunsTheFileAgain) {
    struct TCase {
        std::string repeat;
        std::vector<int> passes;
    } cases[] = {{"Repeat(3)", {0, 1, 2}}, {"Repeat(1)", {0}}, {"Repeat(+2)", {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        TTestHost host;
        // Repeat(n) runs the file n times in all, with passes numbered from 0; "+2" counts as 2,
        // and Mark after the Repeat line is still reached.
        host.engine.RunMacroFile(Macro({"Read", c.repeat, "Mark"}));
        std::vector<int> passes;
        for (const auto& read : host.reads) passes.push_back(read.pass);
        EXPECT_EQ(passes, c.passes);
        EXPECT_TRUE(host.marked);
        ExpectRestored(host);
    }
}

TEST_F(MacroEngineTest, RepeatWithoutCountRunsUntilAnActionFails) {
    // With no count, Repeat keeps starting passes until the fifth Read fails; that ends the macro
    // before Mark, within one running period.
    m_host.failingRead = 5;
    m_host.engine.RunMacroFile(Macro({"Read", "Repeat()", "Mark"}));
    EXPECT_EQ(m_host.reads.size(), 5u);
    EXPECT_EQ(m_host.reads.back().pass, 1);
    EXPECT_FALSE(m_host.marked);
    EXPECT_EQ(m_host.runningChanges, (std::vector<bool>{true, false}));  // one run for all passes
}

TEST_F(MacroEngineTest, RepeatClearsTheLoopButKeepsTheGeneratedList) {
    // The second pass starts the loop over at position 0 with pass 1, visiting the same two lines
    // again.
    m_host.engine.RunMacroFile(Macro({"ForConnection(Opto(%d);1;2)", "Read", "NextConnection", "Repeat(2)"}));
    EXPECT_EQ(m_host.reads, (std::vector<TRead>{
                                {"Opto(1)", 0, 0}, {"Opto(2)", 1, 0}, {"Opto(1)", 0, 1}, {"Opto(2)", 1, 1}}));
    // A loop with no argument on the second pass would run over what the first pass generated.
    TTestHost host;
    // Trace: pass 0 visits the user's three lines, then generates Opto(1) and Opto(2) with no
    // NextConnection; pass 1's bare ForConnection visits those two.
    host.engine.RunMacroFile(
        Macro({"ForConnection", "Read", "NextConnection", "ForConnection(Opto(%d);1;2)", "Repeat(2)"}));
    EXPECT_EQ(ReadConnections(host), (TLines{"Opto(1)", "Щит=RS485[5,2](3,19200)", "Склад=TCP(10.0.0.7:4001)",
                                             "Opto(1)", "Opto(2)"}));
    ExpectRestored(host);
}

TEST_F(MacroEngineTest, PauseWaitsOneToTwentySeconds) {
    struct TCase {
        std::string line;
        std::string clock;
    } cases[] = {
        {"Pause", "EW1"}, {"Pause()", "EW1"}, {"Pause(20)", "EW20"}, {"Pause(25)", ""},
        {"Pause(0)", ""}, {"Pause(-1)", ""},  {"Pause(x)", ""},      {"Pause( 5)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TTestHost host;
        host.engine.RunMacroFile(Macro({c.line, "Mark"}));
        EXPECT_EQ(host.clock, c.clock);
        EXPECT_TRUE(host.marked);
    }
}

TEST_F(MacroEngineTest, RequestedLoopAsksOnTheFirstPassOnly) {
    RequestLoopDialog();
    // The dialog gets the argument text as title, the parsed bounds and one checked item per
    // number; unchecking Opto(2) here skips it on both passes, and the dialog is not shown again
    // on the second.
    m_host.dialog = [](TForConnectionChoice& choice) {
        EXPECT_EQ(choice.title, "Opto(%d);1;3");
        EXPECT_EQ(choice.from, 1);
        EXPECT_EQ(choice.to, 3);
        EXPECT_EQ(choice.items.size(), 3u);
        choice.items[1].checked = false;
        return true;
    };
    m_host.engine.RunMacroFile(Macro({"ForConnection(Opto(%d);1;3)", "Read", "NextConnection", "Repeat(2)"}));
    EXPECT_EQ(m_host.dialogShown, 1);
    EXPECT_EQ(ReadConnections(m_host), (TLines{"Opto(1)", "Opto(3)", "Opto(1)", "Opto(3)"}));
    ExpectRestored(m_host);
}

TEST_F(MacroEngineTest, RequestedLoopTakesTheDialogsChoice) {
    RequestLoopDialog();
    struct TCase {
        const char* name;
        std::function<bool(TForConnectionChoice&)> dialog;
        TLines visited;
    } cases[] = {
        {"as offered", [](TForConnectionChoice&) { return true; }, {"Opto(1)", "Opto(2)", "Opto(3)"}},
        {"descending",
         [](TForConnectionChoice& c) {
             // Fill rebuilds the items from the edited bounds, so 3 down to 1 is visited in that
             // order.
             c.from = 3, c.to = 1;
             c.Fill();
             return true;
         },
         {"Opto(3)", "Opto(2)", "Opto(1)"}},
        // "До" raised without "Заполнить": numbers the list does not show are not taken.
        {"fields changed only",
         [](TForConnectionChoice& c) {
             c.to = 5;
             c.items[0].checked = false;
             return true;
         },
         {"Opto(2)", "Opto(3)"}},
        // Nothing chosen: the loop's lines are skipped, the macro goes on after NextConnection.
        {"none checked",
         [](TForConnectionChoice& c) {
             for (auto& item : c.items) item.checked = false;
             return true;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTestHost host;
        host.dialog = c.dialog;
        host.engine.RunMacroFile(Macro({"ForConnection(Opto(%d);1;3)", "Read", "NextConnection", "Mark"}));
        EXPECT_EQ(ReadConnections(host), c.visited);
        EXPECT_TRUE(host.marked);
        ExpectRestored(host);
    }
}

TEST_F(MacroEngineTest, CancelledLoopDialogEndsTheMacro) {
    RequestLoopDialog();
    // Cancelling the dialog throws, and the Read before the loop has already run.
    m_host.dialog = [](TForConnectionChoice&) { return false; };
    try {
        m_host.engine.RunMacroFile(Macro({"Read", "ForConnection(Opto(%d);1;3)", "Read", "NextConnection"}));
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Отмена выполнения макрокоманды");
    }
    EXPECT_EQ(m_host.reads.size(), 1u);
    ExpectRestored(m_host);
}

TEST_F(MacroEngineTest, LoopDialogKeepsTheChoicesForTheSameArgument) {
    RequestLoopDialog();
    const std::string same = Macro({"ForConnection(Opto(%d);1;3)", "Read", "NextConnection"}, "same.kzm");
    m_host.dialog = [](TForConnectionChoice& c) {
        c.items[0].checked = false;
        return true;
    };
    m_host.engine.RunMacroFile(same);
    std::vector<bool> offered;
    // The second run of the same argument is offered the first run's choices, so it reads only
    // Opto(2) and Opto(3); a different argument gets a fresh list with every item checked.
    m_host.dialog = [&](TForConnectionChoice& c) {
        for (const auto& item : c.items) offered.push_back(item.checked);
        return true;
    };
    m_host.engine.RunMacroFile(same);
    EXPECT_EQ(offered, (std::vector<bool>{false, true, true}));
    offered.clear();
    m_host.engine.RunMacroFile(Macro({"ForConnection(Opto(%d);1;2)", "Read", "NextConnection"}, "other.kzm"));
    EXPECT_EQ(offered, (std::vector<bool>{true, true}));
    EXPECT_EQ(ReadConnections(m_host),
              (TLines{"Opto(2)", "Opto(3)", "Opto(2)", "Opto(3)", "Opto(1)", "Opto(2)"}));
}

TEST_F(MacroEngineTest, WithoutTheRequestFlagNoDialog) {
    // With no settings file, or with the flag set to 0, the loop runs every line without asking.
    for (std::string settings : {"", "[common]\r\nforconnection_request=0\r\n"}) {
        if (!settings.empty()) WriteBytes(m_dir.File("tsk550.cfg"), settings);
        TTestHost host;
        host.engine.RunMacroFile(Macro({"ForConnection(Opto(%d);1;2)", "Read", "NextConnection"}));
        EXPECT_EQ(host.dialogShown, 0);
        EXPECT_EQ(host.reads.size(), 2u);
    }
}

TEST_F(MacroEngineTest, MissingFileDoesNothing) {
    // A missing file or a folder starts no run, so SetMacroRunning is never called and the list is
    // untouched.
    m_host.engine.RunMacroFile(m_dir.File("absent.kzm"));
    m_host.engine.RunMacroFile(m_dir.Path());  // a folder is not a macro file
    EXPECT_TRUE(m_host.runningChanges.empty());
    EXPECT_EQ(m_host.connections, kUserConnections);
}

TEST_F(MacroEngineTest, MenuListsMacroFilesAndRepeatsTheLastOne) {
    for (const char* name : {"b.kzm", "A.kzm", "отчёт.kzm", "c.d.kzm", "UPPER.KZM", "notes.txt", "x.kzm.bak"})
        WriteBytes(m_dir.File(name), "Read\r\n");
    std::filesystem::create_directory(m_dir.File("folder.kzm"));
    // Only regular files ending in .kzm, in either letter case, are listed, sorted without regard
    // to case; the folder named like a macro and the .bak file are left out.
    const TLines files = ListMacroFiles(m_dir.Path());
    EXPECT_EQ(files, (TLines{"A.kzm", "b.kzm", "c.d.kzm", "UPPER.KZM", "отчёт.kzm"}));
    TLines captions;
    for (const auto& file : files) captions.push_back(MacroMenuCaption(file));
    // A caption is the name up to its first dot, so "c.d.kzm" shows as "c", and the caption "c"
    // leads back to "c.kzm", not to that file.
    EXPECT_EQ(captions, (TLines{"A", "b", "c", "UPPER", "отчёт"}));
    EXPECT_EQ(MacroFileForCaption("c"), "c.kzm");
    EXPECT_TRUE(ListMacroFiles(m_dir.File("absent")).empty());

    m_host.engine.SetMacroFolder(m_dir.Path());
    // With no macro run yet, RepeatLastMacro succeeds and does nothing.
    EXPECT_TRUE(m_host.actions.ExecuteActionByName("RepeatLastMacro", ""));  // none yet
    m_host.engine.RunMenuMacro("c");  // looks for "c.kzm", which is not there
    // The caption is remembered even though its file is missing and nothing ran.
    EXPECT_EQ(m_host.engine.LastMacro(), "c");
    EXPECT_TRUE(m_host.reads.empty());

    m_host.engine.RunMenuMacro("b");
    m_host.actions.ExecuteActionByName("RepeatLastMacro", "");
    m_host.engine.RunMacroFile(m_dir.File("A.kzm"));  // as from the command line: not remembered
    EXPECT_EQ(m_host.engine.LastMacro(), "b");
    // Three Reads: b from the menu, b again through RepeatLastMacro, then A from its path, which
    // does not replace b as the last macro.
    EXPECT_EQ(m_host.reads.size(), 3u);
}

TEST_F(MacroEngineTest, MacroCannotStartWhileOneRuns) {
    Macro({"Read", "RepeatLastMacro", "Mark"}, "self.kzm");
    m_host.engine.SetMacroFolder(m_dir.Path());
    try {
        // self.kzm calls RepeatLastMacro, which tries to start "self" again while it runs; that
        // throws after the first Read, and the run is still undone.
        m_host.engine.RunMenuMacro("self");
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Макрокоманда уже выполняется");
    }
    EXPECT_EQ(m_host.reads.size(), 1u);
    EXPECT_FALSE(m_host.marked);
    ExpectRestored(m_host);
}

TEST_F(MacroEngineTest, EngineCommandsAreActionsOfTheWindow) {
    struct TCase {
        const char* name;
        const char* category;
    } cases[] = {{"ForConnection", "Special"},
                 {"NextConnection", "Special"},
                 {"Repeat", "Special"},
                 {"Pause", "Service"},
                 {"RepeatLastMacro", "MainAction"}};
    for (const auto& c : cases) {
        // The engine's commands are ordinary entries in the window's action list, each with its
        // category; RepeatLastMacro also carries a shortcut.
        const TAction* action = m_host.actions.Find(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->category, c.category);
    }
    EXPECT_EQ(m_host.actions.Find("RepeatLastMacro")->shortcut, "Ctrl+L");
    // They follow the list's rules: a disabled Pause counts as done without waiting.
    m_host.actions.Find("Pause")->enabled = false;
    // The disabled Pause waits nothing, and the macro still reaches Mark.
    m_host.engine.RunMacroFile(Macro({"Pause(3)", "Mark"}));
    EXPECT_EQ(m_host.clock, "");
    EXPECT_TRUE(m_host.marked);
}

}  // namespace
}  // namespace tsk
