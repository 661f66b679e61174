// tsk550-cli against the simulator over a real pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/process_util.h"

using namespace e2e;

namespace {

// Unlike the device tests, a simulator starts only when a test calls StartSimulator, with options
// that pick its faults or line behaviour.
class CliExchange : public ::testing::Test {
   protected:
    RunResult Cli(std::vector<std::string> args) {
        std::vector<std::string> argv = {BinDir() + "/tsk550-cli", "--config", settings_};
        argv.insert(argv.end(), args.begin(), args.end());
        return e2e::Run(argv);
    }
    void StartSimulator(const std::vector<std::string>& args = {}) {
        sim_ = std::make_unique<Simulator>(dir_, args);
        settings_ = WriteSettings(dir_, 7, sim_->linkPath());
    }

    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    // This is the config path for tests that never start a simulator; BadInputIsReportedClearly
    // replaces it with its own file.
    std::string settings_ = dir_.File("none.cfg");
};

// This raw request reads parameter 0x14 at index 0, the same read the device tests make with "read
// 0x14". The replies below end with the same four data bytes.
const std::string kReadVersion[] = {"03", "14", "00", "00", "00"};

// The request is appended after the options because the exchange command takes its bytes last.
std::vector<std::string> With(std::vector<std::string> args) {
    args.insert(args.end(), std::begin(kReadVersion), std::end(kReadVersion));
    return args;
}

}  // namespace

TEST_F(CliExchange, EveryLayoutSendsTheWorkedFrameAndValidatesTheReply) {
    StartSimulator();
    struct Case {
        std::vector<std::string> options;
        std::string sent;
        std::string replyHead;
    };
    // There are four layouts of one request: plain address, serial number, extended with address,
    // and extended with a wildcard serial. In extended frames the fourth byte equals the frame's
    // length including its two final bytes: a 14-byte request has 0E, the 16-byte reply 10, and
    // the 18 + 2 byte wildcard request 14.
    const Case cases[] = {
        {{"--addr", "5"}, "> 05 03 14 00 00 00 BE 41", "< 05 03 14 00 30 35 31 32 "},
        {{"--sn", "12345678"},
         "> FF 7F 00 31 32 33 34 35 36 37 38 03 14 00 00 00 E3 DF",
         "< FF 7F 00 31 32 33 34 35 36 37 38 03 14 00 30 35 31 32 "},
        {{"--addr", "5", "--ext"},
         "> FF 7F 03 0E 01 00 05 03 14 00 00 00 3B 6A",
         "< FF 7F 03 10 01 00 05 03 14 00 30 35 31 32 "},
        // Wildcards in the request; the reply carries the device's own serial number.
        {{"--sn", "1234????", "--ext"},
         "> FF 7F 01 14 01 31 32 33 34 3F 3F 3F 3F 03 14 00 00 00",
         "< FF 7F 01 16 01 31 32 33 34 35 36 37 38 03 14 00 30 35 31 32 "},
    };
    for (const auto& c : cases) {
        auto options = c.options;
        // The port is given directly instead of a profile, so the layout comes from --addr, --sn
        // and --ext alone.
        options.insert(options.end(), {"--port", "RS232(7,9600)", "--trace", "exchange"});
        const auto r = Cli(With(options));
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.exitCode, 0);
        // Whatever the layout, the output is the status byte 00 followed by the data.
        EXPECT_EQ(r.out, "00 30 35 31 32\n");
        EXPECT_NE(r.err.find(c.sent), std::string::npos);
        // replyHead stops before the reply's final bytes, so only the head of the received frame
        // is compared.
        EXPECT_NE(r.err.find(c.replyHead), std::string::npos);
    }
}

TEST_F(CliExchange, ControllerModeSendsThePreCommandFirst) {
    StartSimulator();
    const auto r = Cli({"--port", "RS232(7,9600)", "--addr", "5", "--controller", "--trace", "exchange", "03",
                        "00", "00", "00", "00"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "00 03 00\n");  // the controller's own type word
    // Both frames go to address 05, and the pre-command must appear in the trace before the main
    // request.
    const auto pre = r.err.find("> 05 03 4D 49 52 4F");
    const auto main = r.err.find("> 05 03 00 00 00 00");
    ASSERT_NE(pre, std::string::npos) << r.err;
    ASSERT_NE(main, std::string::npos) << r.err;
    EXPECT_LT(pre, main);
}

TEST_F(CliExchange, WriteThenReadBackThroughTheStateFile) {
    StartSimulator({"--state", dir_.File("state.txt")});
    // Command 10 writes DE AD to parameter 0x30 at index 0; the write answers with its status byte
    // only.
    auto w = Cli({"--port", "RS232(7,9600)", "--addr", "5", "exchange", "10", "30", "00", "DE", "AD"});
    EXPECT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out, "00\n");
    // A second process reads the value back, which works only if the simulator kept the bytes; the
    // state file must hold them too.
    auto r = Cli({"--port", "RS232(7,9600)", "--addr", "5", "exchange", "03", "30", "00", "00", "00"});
    EXPECT_EQ(r.out, "00 DE AD\n");
    std::ifstream state(dir_.File("state.txt"));
    std::string text((std::istreambuf_iterator<char>(state)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("DE AD"), std::string::npos) << text;
}

TEST_F(CliExchange, DeviceStatusIsPrintedNotAFailure) {
    StartSimulator();
    // Parameter 0x77 is not in the store: the device answers status 2.
    const auto r = Cli({"--port", "RS232(7,9600)", "--addr", "5", "exchange", "03", "77", "00", "00", "00"});
    // Unlike "read 0x77" in the device tests, which exits 3, the raw exchange prints status 02 and
    // still succeeds.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "02\n");
}

TEST_F(CliExchange, FailuresGiveTheirMessagesAndExitCode2) {
    struct Case {
        std::vector<std::string> simArgs;
        std::string port;
        std::string message;
    };
    // Every transport failure exits 2 with nothing on standard output. A sixth port field of 200
    // sets a short answer time-out where no reply comes. The MBUS case uses an interface type that
    // expects its own bytes back.
    const Case cases[] = {
        {{"--faults", "no-reply*"}, "RS232(7,9600,,,,200)", "Нет связи с электросчетчиком"},
        {{"--faults", "bad-crc*"}, "RS232(7,9600)", "Ошибка CRC в принятом сообщении"},
        {{"--faults", "garbage:40*"}, "RS232(7,9600)", "Ошибка CRC в принятом сообщении"},
        {{"--faults", "long:300*"}, "RS232(7,9600)", "Ошибка CRC в принятом сообщении"},
        {{"--faults", "echo*"},
         "RS232(7,9600)",
         "Принято эхо от передатчика\nВозможно неправильно выбран тип интерфейса"},
        // A line that returns every byte and has no device on it.
        {{"--loopback"}, "RS232(7,9600)", "Принято эхо от передатчика"},
        // An echoing interface type on a line that does not echo: the transmission fails.
        {{}, "MBUS(7,9600,,,,200)", "Ошибка при передаче"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port + " " + (c.simArgs.empty() ? "" : c.simArgs.back()));
        // Each case gets a fresh simulator with its own faults; the reset at the end stops it
        // before the next case starts.
        StartSimulator(c.simArgs);
        const auto r = Cli(With({"--port", c.port, "--addr", "5", "exchange"}));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        sim_.reset();
    }
}

TEST_F(CliExchange, EchoingLineWorksWithTheEchoType) {
    // On an echoing line, the MBUS type, which expects that echo, gets the normal reply; compare
    // the MBUS failure on a silent line and the RS232 failure on echo.
    StartSimulator({"--echo-line"});
    const auto r = Cli(With({"--port", "MBUS(7,9600)", "--addr", "5", "exchange"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "00 30 35 31 32\n");
}

TEST_F(CliExchange, RepeatsRecoverFromFailedAttempts) {
    // With --repeats 2 the client may send the request three times. The two listed faults are
    // expected to cost two attempts, so the third one succeeds.
    StartSimulator({"--faults", "bad-crc,no-reply"});
    const auto r =
        Cli(With({"--port", "RS232(7,9600,,,,200)", "--addr", "5", "--repeats", "2", "--trace", "exchange"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "00 30 35 31 32\n");
    size_t sent = 0;
    // The loop counts each "> " in the trace, one per sent frame, resuming one character past each
    // hit.
    for (size_t p = r.err.find("> "); p != std::string::npos; p = r.err.find("> ", p + 1)) ++sent;
    EXPECT_EQ(sent, 3u);
}

TEST_F(CliExchange, SplitExtendedReplyIsAssembled) {
    // With --ext, a reply the simulator delivers in pieces must still be assembled into one frame.
    StartSimulator({"--faults", "split:3:60"});
    const auto r = Cli(With({"--port", "RS232(7,9600)", "--addr", "5", "--ext", "exchange"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "00 30 35 31 32\n");
}

TEST_F(CliExchange, CtrlCCancelsAWaitingRead) {
    StartSimulator({"--faults", "delay:20000"});
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    // The child's standard error goes into the pipe so the trace can be read while the child runs;
    // exit 127 means the exec did not start.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 2);
        // The long answer time-out and the simulator's delay keep the client blocked on the read
        // when the signal arrives.
        execl((BinDir() + "/tsk550-cli").c_str(), "tsk550-cli", "--config", settings_.c_str(), "--port",
              "RS232(7,9600,,,,30000)", "--addr", "5", "--trace", "exchange", "03", "14", "00", "00", "00",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing the parent's write end lets the reads below see end of file once the child exits;
    // without it the drain loop would block.
    close(outPipe[1]);
    // The trace line of the frame sent tells that the client is now waiting for the reply.
    std::string err;
    char c;
    while (err.find('\n') == std::string::npos && read(outPipe[0], &c, 1) == 1) err += c;
    // SIGINT is sent only after the first trace line, the sent frame, so it interrupts the wait
    // for the reply rather than startup.
    kill(pid, SIGINT);
    while (read(outPipe[0], &c, 1) == 1) err += c;
    close(outPipe[0]);
    int status = 0;
    // The client must exit normally with code 2 instead of being killed by the signal.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err.find("Обмен прерван пользователем !"), std::string::npos) << err;
}

TEST_F(CliExchange, BadInputIsReportedClearly) {
    // This plain file is mapped to COM8 so that opening it is reported as not a serial port.
    std::ofstream(dir_.File("plain.txt")) << "not a tty";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Bad port strings, hex written with a 0x prefix and an address above 255 fail before any port
    // is opened, with exit 1. Port 9, which has no mapping, and port 8, which is mapped to a plain
    // file, fail at open with exit 2.
    const Case cases[] = {
        {{"--port", "RS232(7,99)", "exchange", "03", "14"},
         1,
         "Ошибка задания параметров последовательного порта"},
        {{"--port", "Opto(1,9600)", "exchange", "03", "14"},
         1,
         "Ошибка задания параметров последовательного порта"},
        {{"--port", "Serial(1)", "exchange", "03", "14"}, 1, "Ошибка создания соединения 'Serial(1)'"},
        {{"--port", "RS232(9", "exchange", "03", "14"}, 1, "Ошибка создания соединения 'RS232(9'"},
        {{"--port", "RS232(9)", "exchange", "0x3", "14"}, 1, "hexadecimal"},
        {{"--port", "RS232(9)", "--addr", "256", "exchange", "03", "14"}, 1, "--addr"},
        {{"--port", "RS232(9)", "exchange", "03", "14"}, 2, "Ошибка открытия порта:COM9"},
        {{"--port", "RS232(8)", "exchange", "03", "14"},
         2,
         "Ошибка открытия порта:COM8\n" + dir_.File("plain.txt") + ": это не последовательный порт."},
    };
    {
        std::ofstream cfg(dir_.File("bad.cfg"), std::ios::binary);
        cfg << "[ports]\r\nCOM8=" << dir_.File("plain.txt") << "\r\n";
    }
    // No simulator is started; the only mapping is COM8 to the plain file.
    settings_ = dir_.File("bad.cfg");
    for (const auto& c : cases) {
        const auto r = Cli(c.args);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(CliExchange, PortsListsTheMappedNumbers) {
    StartSimulator();
    const auto r = Cli({"ports"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The ports command prints the mapping from the settings, with the COM name and the path
    // separated by a tab.
    EXPECT_NE(r.out.find("COM7\t" + sim_->linkPath()), std::string::npos) << r.out;
}
