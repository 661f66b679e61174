// tsk550 --batch given what a careless user or a hostile folder gives it: profiles whose numbers would wrap
// to another device, files that are no files, floods of bad lines, macros with other line ends, passwords in
// macro lines, an identity that cannot be read. Each is told on standard error and nothing on disk changes
// that should not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "support/process_util.h"

using namespace e2e;

namespace {

// "Конфигурация" and "Архив 2" in CP1251, as the macro file holds them.
const std::string kSelectConfig = "SelectPage(\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF)";
const std::string kSelectArchive2 = "SelectPage(\xC0\xF0\xF5\xE8\xE2 2)";

class BatchHostileInput : public ::testing::Test {
   protected:
    std::string Settings() const { return dir_.File("tsk550.cfg"); }
    std::string Profiles() const { return dir_.File("connection.cfg"); }

    // The simulator on COM7, address 5.
    void StartSimulator() {
        sim_ = std::make_unique<Simulator>(
            simDir_, std::vector<std::string>{"--state", simDir_.File("state.txt"), "--verbose"});
        WriteBytes(Settings(), "[ports]\r\nCOM7=" + sim_->linkPath() + "\r\n");
    }
    RunResult Batch(const std::string& macro, std::vector<std::string> options = {}) {
        WriteBytes(dir_.File("job.kzm"), macro);
        std::vector<std::string> argv = {BinDir() + "/tsk550", "--config", Settings(), "--batch"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("job.kzm");
        return e2e::Run(argv, 60000, dir_.Path());
    }

    TTempFolder dir_;
    TTempFolder simDir_;
    std::unique_ptr<Simulator> sim_;
};

// COM263 and COM-249 were COM7 in a byte, address 261 was 5: each reached the simulator and read it.
TEST_F(BatchHostileInput, ProfileNumbersThatWouldWrapStopTheMacro) {
    StartSimulator();
    struct Case {
        std::string profile;
        std::string error;
    };
    const Case cases[] = {
        {"X=RS232[5](263)",
         "Ошибка: Ошибка задания параметров последовательного порта: номер порта вне диапазона 1..255\n"},
        {"X=RS232[5](-249)",
         "Ошибка: Ошибка задания параметров последовательного порта: номер порта вне диапазона 1..255\n"},
        {"X=RS232[261](7)",
         "Ошибка: Ошибка создания соединения 'RS232[261](7)': адрес вне диапазона 0..255\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const RunResult r = Batch("ForConnection(\"" + c.profile + "\")\r\n" + kSelectConfig +
                                  "\r\nRead\r\nSaveToFile(config.txt)\r\nNextConnection\r\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.error);
        EXPECT_FALSE(std::filesystem::exists(dir_.File("config.txt")));
    }
    sim_->Stop();
    EXPECT_EQ(sim_->Log().find("<"), std::string::npos) << sim_->Log();
}

// A FIFO in the place of a file once blocked the program for ever in open().
TEST_F(BatchHostileInput, FifoInsteadOfAFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(Settings().c_str(), 0600), 0);
    RunResult r = Batch("DeleteConnection\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err,
              "Ошибка: " + Settings() +
                  " не является файлом; Программа работает с настройками по умолчанию и не изменяет этот "
                  "файл.\n");
    std::filesystem::remove(Settings());
    ASSERT_EQ(mkfifo(Profiles().c_str(), 0600), 0);
    r = Batch("DeleteConnection\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Ошибка: connection.cfg не является файлом\n");
    ASSERT_EQ(mkfifo(Settings().c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir_.File("table.txt").c_str(), 0600), 0);
    r = Batch(kSelectConfig + "\r\nLoadFromFile(table.txt)\r\nSaveToFile(after.txt)\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Ошибка: table.txt не является файлом\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("after.txt")));
    for (const std::string& path : {Profiles(), Settings(), dir_.File("table.txt")}) {
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path;  // left as it was
    }
}

// A connection.cfg of bad lines (a few MB) is told in one short message: the first ten lines, each cut to a
// readable length, and the count of the rest. It once made one line of stderr as large as the file.
TEST_F(BatchHostileInput, ManyBadProfileLinesMakeAShortWarning) {
    std::string bad;
    const std::string longTail(300, 'x');
    for (int i = 0; i < 20000; ++i) bad += "bad" + std::to_string(i) + "=Serial(1)" + longTail + "\r\n";
    WriteBytes(Profiles(), bad);
    const RunResult r = Batch("DeleteConnection\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_LT(r.err.size(), 4000u) << r.err.size();
    EXPECT_NE(r.err.find("connection.cfg, строка 1: Ошибка создания соединения 'Serial(1)xxx"),
              std::string::npos)
        << r.err.substr(0, 1000);
    EXPECT_NE(r.err.find("... и ещё 19990 строк с ошибками"), std::string::npos) << r.err.substr(0, 4000);
    EXPECT_EQ(ReadBytes(Profiles()), bad);
}

// CR alone ends a line: such a macro ran its first line only (with a comment first: nothing) and exited 0.
TEST_F(BatchHostileInput, MacroWithCrLineEndsRunsWhole) {
    WriteBytes(Profiles(), "\xC0=Opto[1]\r\n\xC1=Opto[2]\r\n\xC2=Opto[3]\r\n");
    const RunResult r = Batch("// two deletions\rDeleteConnection\rDeleteConnection\r");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(Profiles()), "\xC2=Opto[3]\r\n");
}

// The argument of a password command is never echoed: not into cron mail, not into a CI log.
TEST_F(BatchHostileInput, MalformedPasswordLineIsMasked) {
    const RunResult r = Batch("NewParol(Nw5Jr8Tb\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find("Nw5Jr8Tb"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Неправильная команда: NewParol(***"), std::string::npos) << r.err;
}

// The identity cannot be read (the device refuses the type text, the first of the three): the archive just
// read is not saved with an empty serial number, and the macro stops.
TEST_F(BatchHostileInput, TableIsNotSavedWithAnEmptySerialNumber) {
    // A write makes the simulator save its whole state; the refusal is added to it.
    StartSimulator();
    const RunResult write = e2e::Run({BinDir() + "/tsk550-cli", "--config", Settings(), "--profile",
                                      "RS232[5](7)", "--controller", "write", "0x30", "0", "01"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    sim_.reset();
    WriteBytes(simDir_.File("state.txt"), ReadBytes(simDir_.File("state.txt")) + "error 0x11 = 2\n");
    StartSimulator();
    WriteBytes(Profiles(), "X=RS232[5](7)\r\n");
    const RunResult r = Batch(kSelectArchive2 + "\r\nRead\r\nSaveToFile(errors.txt)\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Ошибка: Заводской номер прибора не прочитан: таблица не сохранена\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.File("errors.txt")));
}

// The device password from a file or the environment, for scripts: never on the command line.
TEST_F(BatchHostileInput, PasswordFromAFileOrTheEnvironment) {
    WriteBytes(simDir_.File("state.txt"), "password 0 = 31 31 31 31 31 31 31 31\n");
    StartSimulator();
    WriteBytes(Profiles(), "X=RS232[5](7)\r\n");
    const auto mainPassword = [&] {
        const std::string state = ReadBytes(simDir_.File("state.txt"));
        const size_t at = state.find("password 0 = ");
        return at == std::string::npos ? state : state.substr(at, 37);
    };

    WriteBytes(dir_.File("pw"), "11111111\r\n");
    RunResult r = Batch("NewParol(abc)\r\n", {"--password-file", dir_.File("pw")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(mainPassword(), "password 0 = 61 62 63 20 20 20 20 20\n");

    setenv("TSK550_PASSWORD", "abc", 1);
    r = Batch("NewParol(xyz)\r\n");
    unsetenv("TSK550_PASSWORD");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(mainPassword(), "password 0 = 78 79 7A 20 20 20 20 20\n");

    r = Batch("NewParol(abc)\r\n", {"--password-file", dir_.File("none")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Ошибка чтения файла пароля " + dir_.File("none")), std::string::npos) << r.err;
    EXPECT_EQ(mainPassword(), "password 0 = 78 79 7A 20 20 20 20 20\n");
}

}  // namespace
