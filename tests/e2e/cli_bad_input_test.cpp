// tsk550-cli given what a typo, a careless script or a hostile folder gives it: numbers that would wrap to
// another device, option text that would start another profile, files that are no files, refusals. Each is
// refused with its reason before anything goes on the line (or, for a refusal, with exit code 3), and no
// file on disk changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "support/process_util.h"

using namespace e2e;

namespace {

class CliBadInput : public ::testing::Test {
   protected:
    void StartSimulator(std::vector<std::string> args = {}) {
        args.insert(args.end(), {"--state", dir_.File("state.txt")});
        sim_ = std::make_unique<Simulator>(dir_, args);
        settings_ = WriteSettings(dir_, 7, sim_->linkPath());
    }
    RunResult Cli(std::vector<std::string> args) {
        std::vector<std::string> argv = {BinDir() + "/tsk550-cli", "--config", settings_};
        argv.insert(argv.end(), args.begin(), args.end());
        return e2e::Run(argv, 30000, dir_.Path());
    }
    // Every file of the folder with its bytes (the simulator's pseudo-terminal link aside).
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            if (entry.is_regular_file()) files[entry.path().filename()] = ReadBytes(entry.path());
        }
        return files;
    }

    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    std::string settings_;
};

// The simulator is on COM7 at address 5. Each of these once reached it (COM263 and COM-249 are COM7 in a
// byte, address 261 is 5) or left the profile line; now each is refused before the line is opened.
TEST_F(CliBadInput, NumbersThatWouldWrapAndPortTextThatWouldStartAnotherProfileAreRefused) {
    StartSimulator({"--verbose"});
    const std::string serial = "Ошибка задания параметров последовательного порта: ";
    const std::string tcp = "Ошибка задания параметров порта TCP: ";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--profile", "RS232[5](263)"}, serial + "номер порта вне диапазона 1..255"},
        {{"--profile", "RS232[5](-249)"}, serial + "номер порта вне диапазона 1..255"},
        {{"--profile", "RS232[5](0)"}, serial + "номер порта вне диапазона 1..255"},
        {{"--profile", "RS232[5](7,9600,no,no,258)"}, serial + "число стоповых бит вне диапазона 1..2"},
        {{"--profile", "RS232[261](7)"},
         "Ошибка создания соединения 'RS232[261](7)': адрес вне диапазона 0..255"},
        {{"--profile", "RS232[256](7)"},
         "Ошибка создания соединения 'RS232[256](7)': адрес вне диапазона 0..255"},
        {{"--profile", "RS232[-251](7)"},
         "Ошибка создания соединения 'RS232[-251](7)': адрес вне диапазона 0..255"},
        {{"--port", "RS232(7)", "--addr", "261"}, "--addr: expected a number from 0 to 255"},
        {{"--port", "XPort(a=RS232(7),10001)"}, "--port: '=' and line breaks have no place"},
        {{"--port", "RS232(1)\nb=RS232(7)"}, "--port: '=' and line breaks have no place"},
        {{"--port", "RS232(1)\rRS232(7)"}, "--port: '=' and line breaks have no place"},
        {{"--port", "RS232(1)(7)"}, "--port: nothing may follow the closing parenthesis"},
        {{"--port", "RS232(7) x"}, "--port: nothing may follow the closing parenthesis"},
        {{"--port", "RS232[9](7)"}, "--port: the addressing goes in --addr"},
        // A post-connect delay of 49 days (no cancel in a script), a connect time-out of an hour.
        {{"--port", "XPort(127.0.0.1,10001,,,,4233600000)"},
         tcp + "пауза после соединения вне диапазона 0..600000 мс"},
        {{"--port", "XPort(127.0.0.1,10001,,,3600000)"},
         tcp + "время установления соединения вне диапазона 0..600000 мс"},
    };
    const auto before = Files();
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--controller", "identify"});
        const RunResult r = Cli(args);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Files(), before);
    // Not one frame reached the simulator.
    sim_->Stop();
    EXPECT_EQ(sim_->Log().find("<"), std::string::npos) << sim_->Log();
}

// Numbers wider than 32 bits are no numbers: the field keeps its default instead of wrapping round (a huge
// extended flag turned extended mode on). An echo field of 256 is "on", not its low byte 0.
TEST_F(CliBadInput, WideNumbersAndEchoFieldsMeanWhatTheySay) {
    StartSimulator();
    const RunResult plain = Cli({"--profile", "RS232[5](7)", "--trace", "--controller", "identify"});
    const RunResult wide =
        Cli({"--profile", "RS232[5,0,,4294967297](7)", "--trace", "--controller", "identify"});
    EXPECT_EQ(wide.exitCode, 0) << wide.err;
    EXPECT_EQ(wide.out, "0003 7\n");
    EXPECT_EQ(wide.err, plain.err);  // the same frames: no extended header

    sim_.reset();
    StartSimulator({"--echo-line"});
    for (const std::string echo : {"1", "256", "512"}) {
        const RunResult r = Cli({"--profile", "RS232[5](7,,,,,,," + echo + ")", "--controller", "identify"});
        SCOPED_TRACE(echo);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "0003 7\n");
    }
}

// The device refuses: exit code 3, as read, time and write already give.
TEST_F(CliBadInput, IdentifyRefusedExitsThree) {
    struct Case {
        std::vector<std::string> simArgs;
        std::string message;
    };
    const Case cases[] = {
        {{"--faults", "status:1"}, "Функция недоступна"},
        {{"--faults", "status:3"}, ""},
        {{"--faults", "status:4"}, "Несанкционированный доступ"},
        {{"--faults", "status:5"}, ""},
        {{"--faults", "status:7"}, ""},
        {{"--faults", "status:99"}, "Нераспознанная ошибка (99)"},
        {{"--precommand-status", "1"}, "Функция недоступна"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simArgs[1]);
        sim_.reset();
        StartSimulator(c.simArgs);
        const RunResult r = Cli({"--profile", "RS232[5](7)", "--controller", "identify"});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A settings file named with --config is one the user means: when it cannot be read the command stops there
// (a missing default file only means the defaults). A FIFO in place of a file is refused without waiting
// for a writer.
TEST_F(CliBadInput, SettingsAndProfileFilesThatCannotBeReadStopTheCommand) {
    StartSimulator();
    const std::string good = settings_;
    std::filesystem::create_directory(dir_.File("folder.cfg"));
    WriteBytes(dir_.File("binary.cfg"), std::string("[ports]\r\n\0\x01", 11));
    WriteBytes(dir_.File("long.cfg"), "[ports]\r\nCOM7=" + std::string(100000, 'x') + "\r\n");
    ASSERT_EQ(mkfifo(dir_.File("fifo.cfg").c_str(), 0600), 0);
    struct Case {
        std::string config;
        std::string message;
    };
    const Case cases[] = {
        {dir_.File("missing.cfg"), "Файл не найден: " + dir_.File("missing.cfg")},
        {dir_.File("folder.cfg"), dir_.File("folder.cfg") + " не является файлом"},
        {dir_.File("fifo.cfg"), dir_.File("fifo.cfg") + " не является файлом"},
        {dir_.File("binary.cfg"), "Файл " + dir_.File("binary.cfg") + " не является текстовым"},
        {dir_.File("long.cfg"), "Слишком длинная строка в файле " + dir_.File("long.cfg")},
    };
    const auto before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        settings_ = c.config;
        const RunResult r = Cli({"--profile", "RS232[5](7)", "--controller", "identify"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.message + "\n");
    }
    settings_ = good;

    // connection.cfg a FIFO: --connection is refused at once.
    ASSERT_EQ(mkfifo(dir_.File("connection.cfg").c_str(), 0600), 0);
    const RunResult r = Cli({"--connection", "a", "--controller", "identify"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "connection.cfg не является файлом\n");
    EXPECT_EQ(Files(), before);
}

// The device password from a file or the environment, never seen on the command line.
TEST_F(CliBadInput, PasswordFromAFileOrTheEnvironment) {
    // The main password is 11112222 and a write needs it.
    WriteBytes(dir_.File("state.txt"), "protect = 1\npassword 0 = 31 31 31 31 32 32 32 32\n");
    StartSimulator();
    const auto write = [&](std::vector<std::string> options) {
        options.insert(options.end(),
                       {"--profile", "RS232[5](7)", "--controller", "write", "0x30", "0", "01"});
        return Cli(options);
    };
    // The factory password is refused with protection on and nobody answers the prompt.
    EXPECT_EQ(write({}).exitCode, 3);

    WriteBytes(dir_.File("pw"), "11112222\r\nsecond line ignored\r\n");
    RunResult r = write({"--password-file", dir_.File("pw")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    WriteBytes(dir_.File("pw"), "11111111\n");
    r = write({"--password-file", dir_.File("pw")});
    EXPECT_EQ(r.exitCode, 3) << r.err;

    setenv("TSK550_PASSWORD", "11112222", 1);
    r = write({});
    unsetenv("TSK550_PASSWORD");
    EXPECT_EQ(r.exitCode, 0) << r.err;

    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    WriteBytes(dir_.File("empty"), "\r\n");
    const Case cases[] = {
        {{"--password-file", dir_.File("none")}, "Ошибка чтения файла пароля " + dir_.File("none")},
        {{"--password-file", dir_.File("empty")}, "В файле пароля " + dir_.File("empty") + " нет пароля"},
        {{"--password", "1", "--password-file", dir_.File("pw")},
         "give one of --password and --password-file"},
    };
    for (const Case& c : cases) {
        r = write(c.options);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A TCP listener on the loopback that accepts and never answers: a client connected to it waits, with its
// options read and its password held, until the test closes the connection.
class TSilentListener {
   public:
    TSilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            throw std::runtime_error("listener");
        }
        port_ = ntohs(addr.sin_port);
    }
    ~TSilentListener() { close(fd_); }
    int Port() const { return port_; }
    // The accepted connection, or -1 when nothing connected within the limit.
    int Accept(int limitMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, limitMs) != 1) return -1;
        return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }

   private:
    int fd_ = -1;
    int port_ = 0;
};

// Runs a program in the background; as an unprivileged user when the tests run as root, so that the owner
// of its /proc/PID files tells whether it is dumpable (a process that is not dumpable has them owned by
// root).
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& environmentPassword, const std::string& workDir = "/") {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setsid();
    if (chdir(workDir.c_str()) != 0) _exit(126);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (!environmentPassword.empty()) setenv("TSK550_PASSWORD", environmentPassword.c_str(), 1);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
}

TEST(CliSecrets, PasswordLeavesTheCommandLineAndTheProcessIsNotDumpable) {
    TSilentListener listener;
    const std::string port = "XPort(127.0.0.1," + std::to_string(listener.Port()) + ",600000)";
    struct Case {
        std::vector<std::string> args;
        std::string environment;
    };
    const Case cases[] = {
        {{"--port", port, "--password", "Secret11", "--controller", "identify"}, ""},
        {{"--port", port, "--controller", "passwd", "1", "Secret13"}, ""},
        {{"--port", port, "--controller", "identify"}, "Secret14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const pid_t pid = StartProgram(BinDir() + "/tsk550-cli", c.args, c.environment);
        const int connection = listener.Accept(30000);
        ASSERT_GE(connection, 0);
        const std::string proc = "/proc/" + std::to_string(pid);
        EXPECT_EQ(ReadBytes(proc + "/cmdline").find("Secret"), std::string::npos);
        struct stat st {};
        ASSERT_EQ(stat((proc + "/status").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << "dumpable";
        // Root may read the environment block: the value is overwritten there.
        if (geteuid() == 0) {
            EXPECT_EQ(ReadBytes(proc + "/environ").find("Secret"), std::string::npos);
        }
        close(connection);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

// The same for the desktop program's batch mode, whose --password Qt would otherwise copy.
TEST(CliSecrets, BatchPasswordLeavesTheCommandLineAndTheProcessIsNotDumpable) {
    TSilentListener listener;
    TTempFolder dir;
    chmod(dir.Path().c_str(), 0755);  // readable by the unprivileged user the program runs as
    WriteBytes(dir.File("connection.cfg"),
               "X=XPort(127.0.0.1," + std::to_string(listener.Port()) + ",600000)\r\n");
    WriteBytes(dir.File("job.kzm"), "ReadHash\r\n");
    const pid_t pid = StartProgram(
        BinDir() + "/tsk550",
        {"--config", dir.File("tsk550.cfg"), "--batch", "--password", "Secret15", "job.kzm"}, "", dir.Path());
    const int connection = listener.Accept(60000);
    ASSERT_GE(connection, 0);
    const std::string proc = "/proc/" + std::to_string(pid);
    EXPECT_EQ(ReadBytes(proc + "/cmdline").find("Secret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat((proc + "/status").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "dumpable";
    close(connection);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace
