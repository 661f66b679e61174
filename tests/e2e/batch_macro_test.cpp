// tsk550 --batch: macros run by the real program, with no window on screen, against simulators on real
// pseudo-terminals.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/process_util.h"

using namespace e2e;

namespace {

class BatchMacro : public ::testing::Test {
   protected:
    // Simulators on COM1..COMn, each with its own folder and state file.
    void StartSimulators(int count, const std::vector<std::string>& extra = {}) {
        std::string ports = "[ports]\r\n";
        for (int i = 0; i < count; ++i) {
            simDirs_.push_back(std::make_unique<TTempFolder>());
            std::vector<std::string> args = {"--state", simDirs_.back()->File("state.txt"), "--serial",
                                             "0000000" + std::to_string(i + 1)};
            args.insert(args.end(), extra.begin(), extra.end());
            sims_.push_back(std::make_unique<Simulator>(*simDirs_.back(), args));
            ports += "COM" + std::to_string(i + 1) + "=" + sims_.back()->linkPath() + "\r\n";
        }
        settings_ = ports + settingsExtra_;
        WriteBytes(dir_.File("tsk550.cfg"), settings_);
    }
    std::string State(int sim) const {
        return ReadBytes(simDirs_.at(static_cast<size_t>(sim))->File("state.txt"));
    }

    RunResult Batch(const std::string& macro, std::vector<std::string> options = {}) {
        WriteBytes(dir_.File("job.kzm"), macro);
        std::vector<std::string> argv = {BinDir() + "/tsk550", "--config", dir_.File("tsk550.cfg"),
                                         "--batch"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("job.kzm");
        return e2e::Run(argv, 60000, dir_.Path());
    }

    TTempFolder dir_;
    std::vector<std::unique_ptr<TTempFolder>> simDirs_;
    std::vector<std::unique_ptr<Simulator>> sims_;
    std::string settings_;
    std::string settingsExtra_;
};

TEST_F(BatchMacro, ForConnectionVisitsEveryDeviceInOrderAndPutsTheListBack) {
    StartSimulators(3, {"--verbose"});
    const std::string profiles = "Mine=RS232[5](2)\r\nOther=RS232[5](3)\r\n";
    WriteBytes(dir_.File("connection.cfg"), profiles);
    // Each pass reads the configuration page and saves it (the file is overwritten), and SetNetAdr without
    // an argument numbers the devices by their place in the loop. "Конфигурация" in CP1251.
    const RunResult r = Batch(
        "// three controllers, one per line\r\n"
        "SelectPage(\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF)\r\n"
        "ForConnection(Dev%d=RS232[5](%d);1;3)\r\n"
        "  Read\r\n"
        "  SaveToFile(config.txt)\r\n"
        "  SetNetAdr\r\n"
        "NextConnection\r\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::exists(dir_.File("config.txt")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(State(i).find("meter 21 0 = 0" + std::to_string(i + 1) + "\n"), std::string::npos)
            << i << ": " << State(i);
        sims_[static_cast<size_t>(i)]->Stop();
        // The page's read reached every device: the controller's capability record (0x44) was asked for.
        EXPECT_NE(sims_[static_cast<size_t>(i)]->Log().find("rx 05 03 44 00"), std::string::npos) << i;
    }
    // The loop's list was never the user's: connection.cfg and the stored selection stay as they were.
    EXPECT_EQ(ReadBytes(dir_.File("connection.cfg")), profiles);
    EXPECT_EQ(ReadBytes(dir_.File("tsk550.cfg")).find("Dev"), std::string::npos);
}

TEST_F(BatchMacro, RepeatRunsTheFileThatManyTimes) {
    StartSimulators(1, {"--verbose"});
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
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
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    struct Case {
        const char* macro;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {"Bogus\r\n", 1, "Ошибка: Команда Bogus не найдена !\n"},
        {"<b>Bogus</b>\r\n", 1, "Ошибка: Команда <b>Bogus</b> не найдена !\n"},  // told as written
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
    WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM1=" + dir_.File("nothing") + "\r\n");
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    const RunResult r = Batch("SetNetAdr(3)\r\nBogus\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Ошибка: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("Bogus"), std::string::npos) << r.err;
}

TEST_F(BatchMacro, PasswordPromptTakesTheCommandLinesPasswordOnceOrIsCancelled) {
    // A device whose main password is not the factory one: changing it asks for the current one.
    simDirs_.push_back(std::make_unique<TTempFolder>());
    WriteBytes(simDirs_[0]->File("state.txt"), "password 0 = 31 31 31 31 31 31 31 31\n");
    sims_.push_back(std::make_unique<Simulator>(
        *simDirs_[0], std::vector<std::string>{"--state", simDirs_[0]->File("state.txt")}));
    WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM1=" + sims_[0]->linkPath() + "\r\n");
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");

    RunResult r = Batch("NewParol(abc)\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("пароль не задан (--password-file, TSK550_PASSWORD, --password)"), std::string::npos)
        << r.err;
    r = Batch("NewParol(abc)\r\n", {"--password", "22222222"});
    EXPECT_EQ(r.exitCode, 1);  // refused once, then cancelled: no endless asking
    EXPECT_NE(r.err.find("пароль не принят"), std::string::npos) << r.err;
    EXPECT_NE(State(0).find("password 0 = 31 31 31 31 31 31 31 31\n"), std::string::npos) << State(0);

    r = Batch("NewParol(abc)\r\n", {"--password", "11111111"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(State(0).find("password 0 = 61 62 63 20 20 20 20 20\n"), std::string::npos) << State(0);
}

TEST_F(BatchMacro, PrintJobsGoToNumberedPdfFilesWithTheIdentityAndTheTable) {
    StartSimulators(1);
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    // "SelectPage(Архив 2)" in CP1251, as macro files are.
    const RunResult r =
        Batch("ReadHash\r\nSelectPage(\xC0\xF0\xF5\xE8\xE2 2)\r\nRead\r\nPrintTable\r\nPrintTable\r\n",
              {"--print-to", "report.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir_.File("report.pdf")));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("report-2.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("report-3.pdf")));
    const RunResult text = e2e::Run({"/usr/bin/pdftotext", dir_.File("report-2.pdf"), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("0012345678"), std::string::npos)
        << text.out;  // the serial number read by ReadHash
    EXPECT_NE(text.out.find("14-05-24 10:23:41"), std::string::npos) << text.out;  // the newest record
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(BatchMacro, ConfigurationEditedInItsFileWritesExactlyThatOneValue) {
    StartSimulators(1);
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    // "SelectPage(Конфигурация)" in CP1251.
    const std::string selectPage = "SelectPage(\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF)\r\n";
    // Writing the address it has makes the simulator put its whole state on disk: the baseline.
    RunResult r = Batch("SetNetAdr(5)\r\n" + selectPage + "Read\r\nSaveToFile(config.txt)\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string saved = ReadBytes(dir_.File("config.txt"));

    // The meter's network address row ("Сетевой адрес счетчика"): 5 becomes 7.
    std::string edited = saved;
    const size_t row =
        edited.find("\xD1\xE5\xF2\xE5\xE2\xEE\xE9 \xE0\xE4\xF0\xE5\xF1 \xF1\xF7\xE5\xF2\xF7\xE8\xEA\xE0");
    ASSERT_NE(row, std::string::npos);
    const size_t value = edited.find('|', row) + 1;
    ASSERT_EQ(edited[value], '5') << edited.substr(row, 90);
    edited[value] = '7';
    WriteBytes(dir_.File("edited.txt"), edited);

    const std::string before = State(0);
    r = Batch(selectPage + "Read\r\nLoadFromFile(edited.txt)\r\nWrite\r\nSaveToFile(again.txt)\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> was = Lines(before);
    const std::vector<std::string> now = Lines(State(0));
    ASSERT_EQ(was.size(), now.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i] != now[i]) changed.push_back(was[i] + " -> " + now[i]);
    }
    EXPECT_EQ(changed, std::vector<std::string>{"meter 21 0 = 05 -> meter 21 0 = 07"});
    // The table saved after the write is the edited one, apart from its time stamp line.
    const std::vector<std::string> expected = Lines(edited);
    const std::vector<std::string> got = Lines(ReadBytes(dir_.File("again.txt")));
    ASSERT_EQ(expected.size(), got.size());
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); ++i) differing += expected[i] != got[i];
    EXPECT_LE(differing, 1u);
}

// An archive entry as the state file holds it: sec min hour day month year-2000, the event flags
// (little-endian), the detail bits and the read mark.
std::string ArchiveEntryLine(int entry, const char* timeBytes, uint16_t events) {
    char line[128];
    std::snprintf(line, sizeof line, "controller 15 %d = %s %02X %02X 00 00\n", (256 - entry) % 256,
                  timeBytes, events & 0xFF, events >> 8);
    return line;
}

TEST_F(BatchMacro, ErrorArchiveColumnsMatchTheRecordsTheDeviceHolds) {
    // Entry 0 the newest, 32 the oldest. Each of the eight columns alone, then an entry with a date that
    // cannot be, empty entries, and the oldest with every column.
    const uint16_t columns[] = {0x0002, 0x0010, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};
    // The state file is the whole device: a controller (type 3) with its software version
    // and identity (the table header needs them), and the archive.
    std::string state =
        "controller 0 0 = 03 00\ncontroller 20 0 = 30 35 31 32\ncontroller 17 0 = 47 53 4D\n"
        "controller 18 0 = 30 30 31 32 33 34 35 36 37 38\ncontroller 22 0 = 31\n";
    for (int i = 0; i < 8; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "%02X 1E 0C 0F 06 18", 10 + i);  // 15-06-24 12:30:(10+i)
        state += ArchiveEntryLine(i, time, columns[i]);
    }
    state += ArchiveEntryLine(8, "00 00 19 20 0D 18", 0x0002);  // day 32, month 13, hour 25
    for (int i = 9; i < 32; ++i) state += ArchiveEntryLine(i, "00 00 00 00 00 00", 0);
    state += ArchiveEntryLine(32, "3B 3B 17 1F 0C 63", 0xFC12);  // 31-12-99 23:59:59, every column
    simDirs_.push_back(std::make_unique<TTempFolder>());
    WriteBytes(simDirs_[0]->File("state.txt"), state);
    sims_.push_back(std::make_unique<Simulator>(
        *simDirs_[0], std::vector<std::string>{"--state", simDirs_[0]->File("state.txt")}));
    WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM1=" + sims_[0]->linkPath() + "\r\n");
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");

    // "SelectPage(Архив 2)" in CP1251.
    const RunResult r = Batch("SelectPage(\xC0\xF0\xF5\xE8\xE2 2)\r\nRead\r\nSaveToFile(archive.txt)\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The table's rows: "|time |" then a "+" or a blank at the start of each column's cell.
    std::vector<std::string> rows;
    for (const std::string& line : Lines(ReadBytes(dir_.File("archive.txt")))) {
        if (line.size() > 2 && line[0] == '|' && std::isdigit(static_cast<unsigned char>(line[1]))) {
            std::string row = line.substr(1, 17);
            for (size_t bar = line.find('|', 1); bar != std::string::npos && bar + 1 < line.size() - 1;
                 bar = line.find('|', bar + 1)) {
                row += line[bar + 1] == '+' ? '+' : '.';
            }
            rows.push_back(row);
        }
    }
    ASSERT_EQ(rows.size(), 33u);
    for (int i = 0; i < 8; ++i) {
        std::string expected = "15-06-24 12:30:" + std::to_string(10 + i) + "........";
        expected[17 + static_cast<size_t>(i)] = '+';
        EXPECT_EQ(rows[static_cast<size_t>(i)], expected) << i;
    }
    EXPECT_EQ(rows[8], "01-01-00 00:00:00+.......");  // an impossible date and time show as the epoch
    EXPECT_EQ(rows[9], "01-01-00 00:00:00........");  // a cleared entry
    EXPECT_EQ(rows[32], "31-12-99 23:59:59++++++++");
}

TEST_F(BatchMacro, ADeviceThatIsNotAControllerStopsTheMacroAfterItsMessage) {
    simDirs_.push_back(std::make_unique<TTempFolder>());
    WriteBytes(simDirs_[0]->File("state.txt"), "controller 0 0 = 01 01\n");  // a meter's type word
    sims_.push_back(std::make_unique<Simulator>(
        *simDirs_[0], std::vector<std::string>{"--state", simDirs_[0]->File("state.txt")}));
    WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM1=" + sims_[0]->linkPath() + "\r\n");
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    for (const std::string page :
         {"\xC0\xF0\xF5\xE8\xE2 2", "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF"}) {
        const RunResult r = Batch("SelectPage(" + page + ")\r\nRead\r\nSaveToFile(page.txt)\r\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "Предупреждение: Программа поддерживает только «GSM/GPRS контроллеры»\n");
        EXPECT_FALSE(std::filesystem::exists(dir_.File("page.txt")));
    }
}

TEST_F(BatchMacro, UnknownTabStopsTheMacro) {
    StartSimulators(1);
    WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    const RunResult r = Batch("SelectPage(Nowhere)\r\nRead\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Ошибка: Закладка: 'Nowhere' не найдена\n");
}

TEST_F(BatchMacro, MissingMacroFileExitsWithTwo) {
    const RunResult r = e2e::Run({BinDir() + "/tsk550", "--batch", "none.kzm"}, 30000, dir_.Path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("none.kzm"), std::string::npos) << r.err;
}

}  // namespace
