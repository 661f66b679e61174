// tsk550 --batch: macros run by the real program, with no window on screen, against simulators on real
// pseudo-terminals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/process_util.h"

using namespace e2e;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class BatchMacro : public ::testing::Test {
   protected:
    // Simulators on COM1..COMn, each with its own folder and state file.
    void StartSimulators(int count, const std::vector<std::string>& extra = {}) {
        std::string ports = "[ports]\r\n";
        for (int i = 0; i < count; ++i) {
            simDirs_.push_back(std::make_unique<TempDir>());
            std::vector<std::string> args = {"--state", simDirs_.back()->file("state.txt"), "--serial",
                                             "0000000" + std::to_string(i + 1)};
            args.insert(args.end(), extra.begin(), extra.end());
            sims_.push_back(std::make_unique<Simulator>(*simDirs_.back(), args));
            ports += "COM" + std::to_string(i + 1) + "=" + sims_.back()->linkPath() + "\r\n";
        }
        settings_ = ports + settingsExtra_;
        WriteFile(dir_.file("tsk550.cfg"), settings_);
    }
    std::string State(int sim) const {
        return ReadFile(simDirs_.at(static_cast<size_t>(sim))->file("state.txt"));
    }

    RunResult Batch(const std::string& macro, std::vector<std::string> options = {}) {
        WriteFile(dir_.file("job.kzm"), macro);
        std::vector<std::string> argv = {BinDir() + "/tsk550", "--config", dir_.file("tsk550.cfg"),
                                         "--batch"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("job.kzm");
        return e2e::Run(argv, 60000, dir_.path());
    }

    TempDir dir_;
    std::vector<std::unique_ptr<TempDir>> simDirs_;
    std::vector<std::unique_ptr<Simulator>> sims_;
    std::string settings_;
    std::string settingsExtra_;
};

TEST_F(BatchMacro, ForConnectionVisitsEveryDeviceInOrderAndPutsTheListBack) {
    StartSimulators(3);
    const std::string profiles = "Mine=RS232[5](2)\r\nOther=RS232[5](3)\r\n";
    WriteFile(dir_.file("connection.cfg"), profiles);
    // SetNetAdr without an argument numbers the devices by their place in the loop.
    const RunResult r = Batch(
        "// three controllers, one per line\r\n"
        "ForConnection(Dev%d=RS232[5](%d);1;3)\r\n"
        "  SetNetAdr\r\n"
        "NextConnection\r\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(State(i).find("meter 21 0 = 0" + std::to_string(i + 1) + "\n"), std::string::npos)
            << i << ": " << State(i);
    }
    // The loop's list was never the user's: connection.cfg and the stored selection stay as they were.
    EXPECT_EQ(ReadFile(dir_.file("connection.cfg")), profiles);
    EXPECT_EQ(ReadFile(dir_.file("tsk550.cfg")).find("Dev"), std::string::npos);
}

TEST_F(BatchMacro, RepeatRunsTheFileThatManyTimes) {
    StartSimulators(1, {"--verbose"});
    WriteFile(dir_.file("connection.cfg"), "One=RS232[5](1)\r\n");
    const RunResult r = Batch("ReadHash\r\nRepeat(3)\r\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    sims_[0]->Stop();
    // Each ReadHash asks for the device type (parameter 0x11) once.
    const std::string log = sims_[0]->Log();
    size_t passes = 0;
    for (size_t at = log.find("rx 05 03 11 "); at != std::string::npos; at = log.find("rx 05 03 11 ", at + 1))
        ++passes;
    EXPECT_EQ(passes, 3u) << log;
}

TEST_F(BatchMacro, MacroErrorsGoToStandardErrorAndExitWithOne) {
    StartSimulators(1);
    WriteFile(dir_.file("connection.cfg"), "One=RS232[5](1)\r\n");
    struct Case {
        const char* macro;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {"Bogus\r\n", 1, "Ошибка: Команда Bogus не найдена !\n"},
        {"Pause (1)\r\n", 1, "Ошибка: Команда Pause  не найдена !\n"},
        {"Pause(1\r\n", 1, "Ошибка: Неправильная команда: Pause(1\n"},
        {"Pause)\r\n", 1, "Ошибка: Неправильная команда: Pause)\n"},
        {"ForConnection(D%d=RS232(%d);3;1)\r\nNextConnection\r\n", 1,
         "Ошибка: Ошибка в аргументе команды 'ForConnection': D%d=RS232(%d);3;1\n"},
        {"ForConnection(D%d=RS232(%d);1;300)\r\n", 1,
         "Ошибка: Ошибка в аргументе команды 'ForConnection': D%d=RS232(%d);1;300\n"},
        {"ForConnection(D%d;1)\r\n", 1, "Ошибка: Ошибка в аргументе команды 'ForConnection': D%d;1\n"},
        {"NextConnection\r\n", 1, "Ошибка: Команда: 'NextConnection' ошибка в логике макроса\n"},
        {"Repeat(abc)\r\n", 1, "Ошибка: Команда: 'Repeat' ошибка аргумента\n"},
        {"RepeatLastMacro\r\n", 0, ""},  // nothing was run from the menu yet
        {"// a comment\r\n\r\n  \t\r\nPause(25)\r\nPause(0)\r\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const RunResult r = Batch(c.macro);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(BatchMacro, AFailedDeviceOperationStopsTheMacro) {
    // No simulator on COM1: the connection fails, the error is told, and the lines after it do not run.
    WriteFile(dir_.file("tsk550.cfg"), "[ports]\r\nCOM1=" + dir_.file("nothing") + "\r\n");
    WriteFile(dir_.file("connection.cfg"), "One=RS232[5](1)\r\n");
    const RunResult r = Batch("SetNetAdr(3)\r\nBogus\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Ошибка: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("Bogus"), std::string::npos) << r.err;
}

TEST_F(BatchMacro, MissingMacroFileExitsWithTwo) {
    const RunResult r = e2e::Run({BinDir() + "/tsk550", "--batch", "none.kzm"}, 30000, dir_.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("none.kzm"), std::string::npos) << r.err;
}

}  // namespace
