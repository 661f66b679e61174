// The simulator on a real pseudo-terminal: in process for the line's behaviour, and the ccsim executable
// itself for start-up, pacing by the client's line settings, the state file and a clean stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/faults.h"
#include "ccsim/line_timing.h"
#include "ccsim/pty_line.h"
#include "ccsim/responder.h"
#include "ccsim/stop_source.h"
#include "core/hex.h"
#include "support/process_util.h"
#include "support/temp_folder.h"

extern char** environ;

namespace ccsim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Generous: sanitizer builds on a loaded machine are slow, and a passing test never waits this long.
constexpr int kReplyTimeoutMs = 5000;

// Read parameter 0 of the meter, address 5, and its answer (type 01 01).
constexpr std::string_view kRequest = "05 03 00 00 00 00 4E 44";
constexpr std::string_view kReply = "05 03 00 00 01 01 1E 84";

std::vector<uint8_t> Bytes(std::string_view hex) { return tsk::ParseHexBytes(hex).value(); }

double MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The client's end of the line, as a program opens a serial port.
class Client {
   public:
    Client(const std::string& path, speed_t speed, tcflag_t extraFlags = 0) {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        t.c_cflag |= extraFlags;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(fd_, TCSANOW, &t);
        tcflush(fd_, TCIOFLUSH);
    }
    ~Client() { close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Clock::time_point Send(std::string_view hex) {
        const auto bytes = Bytes(hex);
        const auto when = Clock::now();
        if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("write failed");
        }
        return when;
    }

    struct Received {
        std::vector<uint8_t> bytes;
        std::vector<Clock::time_point> arrivals;  // one per byte
        std::string Hex() const { return tsk::FormatHex(bytes.data(), bytes.size()); }
    };

    // Up to n bytes, waiting at most timeoutMs for each next one.
    Received Receive(size_t n, int timeoutMs = kReplyTimeoutMs) {
        Received r;
        while (r.bytes.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) break;
            uint8_t chunk[512];
            const ssize_t got = read(fd_, chunk, std::min(sizeof chunk, n - r.bytes.size()));
            if (got <= 0) break;
            const auto now = Clock::now();
            r.bytes.insert(r.bytes.end(), chunk, chunk + got);
            r.arrivals.insert(r.arrivals.end(), static_cast<size_t>(got), now);
        }
        return r;
    }

   private:
    int fd_ = -1;
};

PtyLineOptions LineOptions(uint32_t baud, bool echoLine = false, bool loopback = false) {
    PtyLineOptions options;
    options.baud = baud;
    options.echoLine = echoLine;
    options.loopback = loopback;
    return options;
}

// A line served by a thread of this process.
class LineUnderTest {
   public:
    explicit LineUnderTest(PtyLineOptions options, std::string_view faults = "")
        : responder_(device_, FaultQueue::Parse(faults)),
          loopback_(options.loopback),
          line_(std::move(options)),
          thread_([this] { line_.Run(loopback_ ? nullptr : &responder_, stop_); }) {}
    ~LineUnderTest() {
        stop_.Request();
        thread_.join();
    }
    const std::string& Path() const { return line_.SlavePath(); }

   private:
    DeviceModel device_;
    Responder responder_;
    bool loopback_;
    StopSource stop_;
    PtyLine line_;
    std::thread thread_;
};

TEST(CcsimLineTiming, CharacterTimeFollowsFraming) {
    struct Case {
        tcflag_t cflag;
        unsigned bits;
    };
    const Case cases[] = {{CS8, 10}, {CS8 | PARENB, 11}, {CS8 | PARENB | CSTOPB, 12}, {CS7 | PARENB, 10}};
    for (const Case& c : cases) {
        termios t{};
        t.c_cflag = c.cflag;
        EXPECT_EQ(BitsPerCharacter(t), c.bits) << c.cflag;
    }
    EXPECT_EQ(CharacterTimeNs(9600, 10), 1041666);
    EXPECT_EQ(CharacterTimeNs(1200, 11), 9166666);
    EXPECT_EQ(CharacterTimeNs(0, 10), 0);
}

TEST(CcsimPtyLine, RepliesAtTheLinePaceWithAParityBit) {
    // A fixed 2400 baud with a parity bit: 11 bits, 4.58 ms a character.
    PtyLineOptions options = LineOptions(2400);
    options.parityBit = true;
    LineUnderTest line(options);
    Client client(line.Path(), B9600);
    const auto sent = client.Send(kRequest);
    const auto reply = client.Receive(8);
    ASSERT_EQ(reply.Hex(), kReply);

    // The reply's first byte ends one character after the request's 8 bytes would have; each further byte
    // one character later. Arrival times can only be later than that, never earlier.
    const double charMs = 11 * 1000.0 / 2400;
    EXPECT_GE(MsBetween(sent, reply.arrivals.front()), 9 * charMs - 0.5);
    EXPECT_GE(MsBetween(sent, reply.arrivals.back()), 16 * charMs - 0.5);
}

TEST(CcsimPtyLine, NoiseIsDroppedAfterSilenceAndTheNextFrameAnswered) {
    LineUnderTest line(LineOptions(0));
    Client client(line.Path(), B9600);
    client.Send("01 02 03 04 05 06 07");
    EXPECT_EQ(client.Receive(1, 100).Hex(), "");  // noise gets no answer

    // Should the frame still join the noise on a slow machine, the client's repeat gets through.
    std::string answer;
    for (int attempt = 0; attempt < 3 && answer.empty(); ++attempt) {
        client.Send(kRequest);
        answer = client.Receive(8, 1000).Hex();
    }
    EXPECT_EQ(answer, kReply);
}

TEST(CcsimPtyLine, ClientMayCloseAndReopenThePort) {
    LineUnderTest line(LineOptions(0));
    for (int round = 0; round < 3; ++round) {
        Client client(line.Path(), B9600);
        client.Send(kRequest);
        EXPECT_EQ(client.Receive(8).Hex(), kReply) << "round " << round;
    }
}

TEST(CcsimPtyLine, EchoingLineRepeatsTheRequestBeforeTheReply) {
    LineUnderTest line(LineOptions(0, true));
    Client client(line.Path(), B9600);
    client.Send(kRequest);
    EXPECT_EQ(client.Receive(16).Hex(), std::string(kRequest) + " " + std::string(kReply));
}

TEST(CcsimPtyLine, LoopbackReturnsEveryByteAndAnswersNothing) {
    LineUnderTest line(LineOptions(0, false, true));
    Client client(line.Path(), B9600);
    client.Send("AA 55 00 FF");
    client.Send(kRequest);
    EXPECT_EQ(client.Receive(12).Hex(), "AA 55 00 FF " + std::string(kRequest));
    EXPECT_EQ(client.Receive(1, 100).Hex(), "");
}

TEST(CcsimPtyLine, DelayAndSplitFaultsShowInTheArrivalTimes) {
    LineUnderTest line(LineOptions(0), "delay:80,split:2:60");
    Client client(line.Path(), B9600);

    const auto sent = client.Send(kRequest);
    const auto delayed = client.Receive(8);
    ASSERT_EQ(delayed.Hex(), kReply);
    EXPECT_GE(MsBetween(sent, delayed.arrivals.front()), 80 - 0.5);

    client.Send(kRequest);
    const auto split = client.Receive(8);
    ASSERT_EQ(split.Hex(), kReply);
    EXPECT_GE(MsBetween(split.arrivals[3], split.arrivals[4]), 60 - 0.5);
}

// The ccsim executable, started with its stdout on a pipe.
class Simulator {
   public:
    // mergeStderr: standard error goes into the same pipe, as with 2>&1.
    explicit Simulator(std::vector<std::string> args, bool mergeStderr = false) {
        args.insert(args.begin(), e2e::BinDir() + "/ccsim");
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (mergeStderr) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0)
            throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(rc));
    }
    ~Simulator() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Standard output up to its first line end (or its end).
    std::string FirstLine() {
        while (output_.find('\n') == std::string::npos && ReadOutput()) {
        }
        return output_.substr(0, output_.find('\n'));
    }

    // Waits for the process to end: its stdout closes as it exits. -1 when that does not happen in time.
    int ExitStatus() {
        while (ReadOutput()) {
        }
        if (!outputEnded_) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void Signal(int sig) { kill(pid_, sig); }
    const std::string& Output() const { return output_; }

   private:
    // False at the end of the output or when nothing arrives within the time-out.
    bool ReadOutput() {
        pollfd p{out_, POLLIN, 0};
        if (outputEnded_ || poll(&p, 1, kReplyTimeoutMs) <= 0) return false;
        char chunk[4096];
        const ssize_t got = read(out_, chunk, sizeof chunk);
        if (got <= 0) {
            outputEnded_ = true;
            return false;
        }
        output_.append(chunk, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool outputEnded_ = false;
    std::string output_;
};

TEST(CcsimExecutable, ServesALinkedPtyPacedByTheClientAndStopsCleanly) {
    tsk::test::TTempFolder dir;
    const std::string link = dir.File("ttyCC0");
    std::filesystem::create_symlink("/dev/pts/stale", link);  // left over from an earlier run
    const std::string state = dir.File("device.state");
    tsk::test::WriteBytes(state, "# bench seat\nmeter 0 0 = 01 07\n");
    Simulator sim({"--link", link, "--state", state});
    const std::string slave = sim.FirstLine();
    ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << sim.Output();
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), slave);

    {
        // The client's rate and stop bits set the pace: 1 + 8 + 2 bits at 1200 baud, 9.17 ms a character.
        Client client(link, B1200, CSTOPB);
        const auto sent = client.Send(kRequest);
        const auto reply = client.Receive(8);
        ASSERT_EQ(reply.Hex(), "05 03 00 00 01 07 1C 04");  // the value from the state file
        const double charMs = 11 * 1000.0 / 1200;
        EXPECT_GE(MsBetween(sent, reply.arrivals.front()), 9 * charMs - 0.5);
        EXPECT_GE(MsBetween(sent, reply.arrivals.back()), 16 * charMs - 0.5);
        // Byte by byte, not in one burst: the 64 ms the reply takes are spread over several reads.
        EXPECT_NE(reply.arrivals.front(), reply.arrivals.back());

        // An accepted write is in the state file by the time its answer arrives.
        client.Send("05 10 28 01 AB E7 2C");
        EXPECT_EQ(client.Receive(6).Hex(), "05 10 28 00 2D 1F");
        EXPECT_NE(tsk::test::ReadBytes(state).find("\nmeter 40 1 = AB\n"), std::string::npos);
    }

    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.ExitStatus(), 0);
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "link left behind";
}

TEST(CcsimExecutable, HelpAndUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: ccsim "},
        {{"--faults", "flood"}, 1, "ccsim: --faults: fault \"flood\": unknown kind"},
        {{"--address", "x"}, 1, "ccsim: --address: \"x\" is not a number 0..255\n"},
    };
    for (const Case& c : cases) {
        Simulator sim(c.args, true);
        EXPECT_EQ(sim.ExitStatus(), c.status) << c.args[0];
        EXPECT_EQ(sim.Output().rfind(c.output, 0), 0u) << sim.Output();
    }
}

}  // namespace
}  // namespace ccsim
