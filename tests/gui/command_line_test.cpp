// The command line: phase switches, the start-up macro and the program's own options.
#include "gui/shell/command_line.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

TEST(PhaseSwitches, ScanRules) {
    // Only this one file exists on disk, so the last two cases can tell an existing path from one
    // that does not exist.
    TTempFolder dir;
    const std::string file = dir.File("job.kzm");
    WriteBytes(file, "Read\r\n");
    struct Case {
        QStringList arguments;
        int phase;
        QString rest;
    };
    // From the cases: "/1" and "/A" give 1, "/B" gives 2, "/C" and "/3" give 3. With no switch, a
    // lowercase switch or "/22" the phase stays 0. The same existing path with ".missing" appended
    // leaves no rest, yet keeps phase 2.
    const Case cases[] = {
        {{}, 0, {}},
        {{"/1"}, 1, {}},
        {{"/B"}, 2, {}},
        {{"/C"}, 3, {}},
        {{"/b"}, 0, {}},                            // exact, case-sensitive
        {{"/2", "/A"}, 1, {}},                      // the last switch wins
        {{"  ", "/3", "/x", "m.kzm"}, 3, "m.kzm"},  // blanks skipped, unknown switches ignored
        {{"m.kzm", "/2"}, 0, "m.kzm"},              // the first non-switch ends the scan
        {{"/22"}, 0, {}},
        {{"/B", QString::fromStdString(file), "/C"}, 2, QString::fromStdString(file)},  // a full file name
        {{"/B", QString::fromStdString(file + ".missing")}, 2, {}},
    };
    for (const Case& c : cases) {
        // Failures carry the joined arguments, so the failing case is visible.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TPhaseSwitches scanned = ScanPhaseSwitches(c.arguments);
        EXPECT_EQ(scanned.phase, c.phase);
        EXPECT_EQ(scanned.firstNonSwitch, c.rest);
    }
}

using Phase = MainFormTest;

TEST_F(Phase, SwitchSelectsThePhaseForTheDeviceAndChecksItsItem) {
    WriteBytes(dir_.File("notes.txt"), "text");
    // A non-macro file after the switch does not stop the phase from being applied.
    Start({"/B", QString::fromStdString(dir_.File("notes.txt"))});
    EXPECT_EQ(form_->SelectedPhase(), 2);
    EXPECT_EQ(device_.Phase(), 2);
    auto* menu = Child<QMenu>("PhaseMenu");
    // The menu's actions are indexed by phase: item 2 is checked after "/B", and triggering item 0
    // sets the device to phase 0.
    EXPECT_TRUE(menu->actions().at(2)->isChecked());
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Фаза B"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(device_.Phase(), 0);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("суммарно"));
}

TEST_F(Phase, StartUpMacroRunsAtTheFirstTickClosesTheWindowAndTellsHowItWent) {
    WriteBytes(dir_.File("job.KZM"), "Pause(0)\r\n");
    Start({"/C", QString::fromStdString(dir_.File("job.KZM"))});
    EXPECT_EQ(form_->SelectedPhase(), 3);
    // The spy is attached before the first tick, the only point at which the macro may run.
    QSignalSpy finished(form_.get(), &TMainForm::StartupMacroFinished);
    form_->HoldCountdownTick();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(form_->isVisible());
    // A second tick must not run the macro again; the signal count stays at 1.
    form_->HoldCountdownTick();
    EXPECT_EQ(finished.count(), 1);

    // A macro that stops on an error is not reported as a success.
    form_.reset();
    WriteBytes(dir_.File("bad.kzm"), "Bogus\r\n");
    Start({QString::fromStdString(dir_.File("bad.kzm"))});
    QSignalSpy failed(form_.get(), &TMainForm::StartupMacroFinished);
    // The macro's error comes as a message box, so the script must expect one before the tick.
    modal_.Box();
    form_->HoldCountdownTick();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Команда Bogus не найдена !"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toBool());
}

// Only files named .kzm or .KZM ran in these tests. A .txt file runs nothing even with a phase
// switch, and a missing .kzm file runs nothing and leaves the window shown.
TEST_F(Phase, OnlyAnExistingMacroFileIsRun) {
    WriteBytes(dir_.File("notes.txt"), "Bogus\r\n");
    Start({"/A", QString::fromStdString(dir_.File("notes.txt"))});
    QSignalSpy finished(form_.get(), &TMainForm::StartupMacroFinished);
    form_->HoldCountdownTick();
    EXPECT_EQ(finished.count(), 0);
    form_.reset();
    Start({QString::fromStdString(dir_.File("missing.kzm"))});
    QSignalSpy missing(form_.get(), &TMainForm::StartupMacroFinished);
    form_->HoldCountdownTick();
    EXPECT_EQ(missing.count(), 0);
    EXPECT_TRUE(form_->isVisible());
}

// Answered without a display: the command line is read before the windowing system is needed.
TEST(Program, CommandLineErrorsExitWithTwo) {
    // Removing the display variables means any attempt to open a window would fail. Every case
    // must therefore be rejected while the arguments are parsed.
    TTempFolder dir;
    const std::vector<std::string> program = {
        "/usr/bin/env",    "-u", "DISPLAY",         "-u",
        "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", BinDir() + "/tsk550"};
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--batch"}, "--batch needs a macro file"},
        {{"--batch", "missing.kzm"}, "macro file missing.kzm does not exist"},
        {{"--print-to", "x.pdf", "job.kzm"}, "--print-to and --password belong to --batch"},
        {{"--config"}, "--config needs a file name"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = program;
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = RunProgram(argv, dir.Path());
        // Each bad command line exits with code 2 and prints its message to stderr.
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    std::vector<std::string> argv = program;
    argv.push_back("--help");
    const RunResult help = RunProgram(argv, dir.Path());
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("usage: tsk550"), std::string::npos);
    // --help exits 0 with the usage on stdout and writes no connection file in the working folder.
    EXPECT_FALSE(FileExists(dir.File("connection.cfg")));
}

}  // namespace
