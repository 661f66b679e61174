// The command line: phase switches, and the program itself refusing what it cannot do yet.
#include "gui/shell/command_line.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

TEST(PhaseSwitches, ScanRules) {
    TempDir dir;
    const std::string file = dir.file("job.kzm");
    WriteBytes(file, "Read\r\n");
    struct Case {
        QStringList arguments;
        int phase;
        QString rest;
    };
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
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TPhaseSwitches scanned = ScanPhaseSwitches(c.arguments);
        EXPECT_EQ(scanned.phase, c.phase);
        EXPECT_EQ(scanned.firstNonSwitch, c.rest);
    }
}

using Phase = MainFormTest;

TEST_F(Phase, SwitchSelectsThePhaseForTheDeviceAndChecksItsItem) {
    WriteBytes(dir_.file("notes.txt"), "text");
    Start({"/B", QString::fromStdString(dir_.file("notes.txt"))});
    EXPECT_EQ(form_->SelectedPhase(), 2);
    EXPECT_EQ(device_.Phase(), 2);
    auto* menu = Child<QMenu>("PhaseMenu");
    EXPECT_TRUE(menu->actions().at(2)->isChecked());
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Фаза B"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(device_.Phase(), 0);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("суммарно"));
}

TEST_F(Phase, StartUpMacroRunsAtTheFirstTickAndClosesTheWindow) {
    WriteBytes(dir_.file("job.KZM"), "Read\r\n");
    QStringList ran;
    Start({"/C", QString::fromStdString(dir_.file("job.KZM"))},
          [&](TMainForm&, const QString& file) { ran << file; });
    EXPECT_EQ(form_->SelectedPhase(), 3);
    QSignalSpy finished(form_.get(), &TMainForm::StartupMacroFinished);
    form_->ConnectTimerTimer();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(ran, QStringList{QString::fromStdString(dir_.file("job.KZM"))});
    EXPECT_FALSE(form_->isVisible());
    form_->ConnectTimerTimer();
    EXPECT_EQ(ran.size(), 1);
}

TEST_F(Phase, OnlyAnExistingMacroFileIsRun) {
    WriteBytes(dir_.file("notes.txt"), "text");
    QStringList ran;
    const auto run = [&](TMainForm&, const QString& file) { ran << file; };
    Start({"/A", QString::fromStdString(dir_.file("notes.txt"))}, run);
    form_->ConnectTimerTimer();
    form_.reset();
    Start({QString::fromStdString(dir_.file("missing.kzm"))}, run);
    form_->ConnectTimerTimer();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(form_->isVisible());
}

TEST(Program, RefusesAStartUpMacroAndUnknownOptions) {
    TempDir dir;
    WriteBytes(dir.file("job.kzm"), "Read\r\n");
    const std::string program = BinDir() + "/tsk550";
    const RunResult macro = RunProgram({program, "/B", "job.kzm"}, dir.path());
    EXPECT_EQ(macro.exitCode, 2);
    EXPECT_NE(macro.err.find("job.kzm"), std::string::npos) << macro.err;

    const RunResult unknown = RunProgram({program, "--batch"}, dir.path());
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--batch"), std::string::npos) << unknown.err;

    const RunResult help = RunProgram({program, "--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: tsk550"), std::string::npos);
    EXPECT_FALSE(FileExists(dir.file("connection.cfg")));
}

}  // namespace
