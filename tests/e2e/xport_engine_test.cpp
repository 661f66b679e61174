// The converter port end to end: the exchange engine in process and tsk550-cli, against the simulator
// serving as a serial-to-Ethernet converter on 127.0.0.1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "core/connection/xport.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/connection.h"
#include "support/process_util.h"

using namespace tsk;
using namespace e2e;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

template <typename F>
milliseconds Timed(F&& f) {
    // The steady clock is used so the measured time cannot be changed by wall-clock adjustments
    // during the exchange.
    const auto start = Clock::now();
    f();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// ccsim --tcp 0, running until destruction.
class TcpSimulator {
   public:
    // The simulator is started as a child process with stdout on a pipe and stderr in a log file.
    // The constructor returns only after the simulator has printed its address.
    TcpSimulator(const TTempFolder& dir, const std::vector<std::string>& args = {})
        : logFile_(dir.File("ccsim-tcp.log")) {
        std::vector<std::string> argv = {BinDir() + "/ccsim", "--tcp", "0"};
        argv.insert(argv.end(), args.begin(), args.end());
        int out[2];
        // O_CLOEXEC closes the child's copies of the pipe at exec. The dup2 onto descriptor 1
        // leaves the child with only its stdout pointing at the pipe.
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            const int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 2);
            std::vector<char*> a;
            for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execv(a[0], a.data());
            // If execv fails, the child exits with 127 without printing an address, and the parent
            // sees end of file and throws with the log.
            _exit(127);
        }
        // The parent closes its write end so that read returns 0 once the child exits, and does
        // not block.
        close(out[1]);
        // The first line is where it listens: the simulator is ready once it is there.
        pollfd pfd{out[0], POLLIN, 0};
        char c = 0;
        while (c != '\n' && poll(&pfd, 1, 10000) > 0 && read(out[0], &c, 1) == 1) address_ += c;
        close(out[0]);
        if (address_.empty() || address_.back() != '\n') {
            Stop();
            throw std::runtime_error("ccsim did not start: " + Log());
        }
        address_.pop_back();
    }
    ~TcpSimulator() { Stop(); }

    const std::string& Address() const { return address_; }
    std::string Port() const { return address_.substr(address_.find(':') + 1); }
    // Stop can be called repeatedly: pid_ is set to -1 after the child is killed and reaped. The
    // destructor and the failed start both call it.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string Log() const {
        std::ifstream in(logFile_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

   private:
    pid_t pid_ = -1;
    std::string logFile_;
    std::string address_;
};

// The trace records every frame sent as hex text so tests can compare it with a worked frame.
// Replies are ignored.
class TRecordingTrace : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override { sent.push_back(FormatHex(bytes, count)); }
    void ReplyReceived(const uint8_t*, size_t) override {}
    std::vector<std::string> sent;
};

enum class Layout { Plain, Serial, ExtAddress, ExtSerial };
const Layout kLayouts[] = {Layout::Plain, Layout::Serial, Layout::ExtAddress, Layout::ExtSerial};

// The worked frames of "read parameter 20" (03 14 00 00 00) at address 5 or serial number 12345678,
// sequence 1.
const char* WorkedFrame(Layout layout) {
    switch (layout) {
        case Layout::Plain: return "05 03 14 00 00 00 BE 41";
        case Layout::Serial: return "FF 7F 00 31 32 33 34 35 36 37 38 03 14 00 00 00 E3 DF";
        case Layout::ExtAddress: return "FF 7F 03 0E 01 00 05 03 14 00 00 00 3B 6A";
        case Layout::ExtSerial: return "FF 7F 01 14 01 31 32 33 34 35 36 37 38 03 14 00 00 00 35 EB";
    }
    return "";
}

class XPortEngine : public ::testing::Test {
   protected:
    // times: answer timeout, byte interval, connect timeout, post-connect delay, pre-write delay, as in the
    // bench's parameter text.
    void Start(const std::vector<std::string>& simArgs = {}, const std::string& times = "5000,0,,0,0") {
        sim_ = std::make_unique<TcpSimulator>(dir_, simArgs);
        connection_.AdoptPort(std::make_unique<TXPort>("127.0.0.1," + sim_->Port() + "," + times));
        connection_.Port().Open();
        connection_.SetTrace(&trace_);
    }
    void Use(Layout layout) {
        // Plain uses neither serial addressing nor extended mode, Serial uses only serial
        // addressing, ExtAddress uses only extended mode, and ExtSerial uses both. Address and
        // serial number are both always set, so the layout alone decides which one goes into the
        // frame.
        connection_.SetSerialAddressing(layout == Layout::Serial || layout == Layout::ExtSerial);
        connection_.SetExtendedMode(layout == Layout::ExtAddress || layout == Layout::ExtSerial ? 1 : 0);
        connection_.SetNetAddress(5);
        connection_.SetSerialNumber("12345678");
        // Resetting the sequence before each layout makes the next frame match the worked frame,
        // which is at sequence 1.
        connection_.SetSequence(0);
    }
    uint8_t ReadVersion() {
        // The reply is cleared first so that, if Exchange throws, no data from an earlier exchange
        // is left for ReplyData.
        reply_ = {};
        reply_ = connection_.Exchange(kReadVersion);
        return reply_.status;
    }
    std::string ReplyData() const { return FormatHex(reply_.data.data(), reply_.data.size()); }
    // The error text of an exchange that fails, "" when it succeeds.
    std::string FailedReadVersion() {
        try {
            ReadVersion();
        } catch (const TError& e) {
            return e.what();
        }
        return "";
    }

    static constexpr uint8_t kReadVersion[] = {0x03, 0x14, 0x00, 0x00, 0x00};
    TTempFolder dir_;
    std::unique_ptr<TcpSimulator> sim_;
    TConnection connection_;
    TRecordingTrace trace_;
    TReply reply_;
};

// Each exchange must finish well under the 5 s answer timeout, so the end of the reply is found by
// its CRC. Four layouts give four successful transactions.
TEST_F(XPortEngine, EveryLayoutEndsAtTheReplysCrcNotAtTheTimeout) {
    Start();
    for (const Layout layout : kLayouts) {
        SCOPED_TRACE(WorkedFrame(layout));
        Use(layout);
        uint8_t status = 0xFF;
        // The answer timeout is 5 s and an incomplete reply would wait 10 s for more.
        EXPECT_LT(Timed([&] { status = ReadVersion(); }), milliseconds(2500));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReplyData(), "30 35 31 32");
        EXPECT_EQ(trace_.sent.back(), WorkedFrame(layout));
    }
    EXPECT_EQ(connection_.Statistics().transactionsOk, 4u);
}

TEST_F(XPortEngine, RepliesSplitAcrossSegmentsAreAssembled) {
    Start({"--faults", "split:3:150*"});
    for (const Layout layout : kLayouts) {
        SCOPED_TRACE(WorkedFrame(layout));
        Use(layout);
        uint8_t status = 0xFF;
        const auto elapsed = Timed([&] { status = ReadVersion(); });
        // The 2800 ms upper bound below still keeps the exchange far from the 5 s answer timeout.
        EXPECT_GE(elapsed, milliseconds(300));  // the last piece came two gaps after the first
        EXPECT_LT(elapsed, milliseconds(2800));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReplyData(), "30 35 31 32");
    }
}

// Noise sent with the reply in one piece arrives in the same segment: the bytes read no longer end in
// their CRC, the read fills the buffer and the exchange fails its CRC check. The next exchange's purge
// takes the rest of the noise away, however long it is.
TEST_F(XPortEngine, NoiseGluedToAReplyFailsOnlyThatExchange) {
    Start({"--faults", "long:1000,none,long:1000"});
    // Each layout makes one exchange that must fail and then one that must succeed. The first and
    // third replies are therefore the noisy ones in the fault list.
    for (const Layout layout : {Layout::Plain, Layout::ExtSerial}) {
        SCOPED_TRACE(WorkedFrame(layout));
        Use(layout);
        std::string error;
        EXPECT_LT(Timed([&] { error = FailedReadVersion(); }), milliseconds(2500));
        EXPECT_EQ(error, "Ошибка CRC в принятом сообщении");
        EXPECT_EQ(ReadVersion(), 0);
        EXPECT_EQ(ReplyData(), "30 35 31 32");
    }
}

TEST_F(XPortEngine, ShortReplyEndsWhenTheByteIntervalPasses) {
    // The byte interval is 300 ms. The exchange must fail after at least that long but before 4000
    // ms, which is below the 5000 ms answer timeout, so the interval ended it and not the timeout.
    Start({"--faults", "short:5*"}, "5000,300,,0,0");
    Use(Layout::Plain);
    std::string error;
    const auto elapsed = Timed([&] { error = FailedReadVersion(); });
    EXPECT_EQ(error, "Нет связи с электросчетчиком");
    EXPECT_EQ(connection_.ResultText(), "2");
    EXPECT_GE(elapsed, milliseconds(300));
    EXPECT_LT(elapsed, milliseconds(4000));
}

TEST_F(XPortEngine, SecondClientIsServedOnceTheFirstLeaves) {
    Start();
    Use(Layout::Plain);
    EXPECT_EQ(ReadVersion(), 0);

    // The second port has a 300 ms answer timeout and opens while the first client is still
    // connected.
    TXPort second("127.0.0.1," + sim_->Port() + ",300,0,,0,0");
    second.Open();  // taken into the backlog
    const uint8_t frame[] = {0x05, 0x03, 0x14, 0x00, 0x00, 0x00, 0xBE, 0x41};
    ASSERT_EQ(second.Write(frame, sizeof frame), 8);
    uint8_t reply[254];
    // With a timeout of 0, Read returns at once, and 0 bytes shows the simulator is still busy
    // with the first client.
    EXPECT_EQ(second.Read(reply, sizeof reply, 0), 0);  // nobody serves it yet

    connection_.Close();
    // Closing the first client lets the simulator take the waiting one, whose reply comes within
    // 5000 ms.
    const int n = second.Read(reply, sizeof reply, 5000);
    EXPECT_EQ(FormatHex(reply, static_cast<size_t>(n)), "05 03 14 00 30 35 31 32 6B 3B");
}

TEST_F(XPortEngine, CommandLineClientOverTcp) {
    sim_ = std::make_unique<TcpSimulator>(dir_);
    const RunResult r =
        e2e::Run({BinDir() + "/tsk550-cli", "--port", "XPort(127.0.0.1," + sim_->Port() + ",,,,0,0)",
                  "--addr", "5", "--trace", "exchange", "03", "14", "00", "00", "00"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The CLI prints the status byte and then the reply data, which are the same 00 and "30 35 31
    // 32" the engine sees.
    EXPECT_EQ(r.out, "00 30 35 31 32\n");
    // The traced frame is the Plain worked frame, because --addr 5 gives the same addressing as
    // Layout::Plain.
    EXPECT_NE(r.err.find("> 05 03 14 00 00 00 BE 41"), std::string::npos) << r.err;
}

TEST(XPortSimulator, TcpUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--tcp", "65536"}, "--tcp: \"65536\" is not a number 0..65535"},
        {{"--tcp", "0", "--link", "/tmp/x"}, "--link has no meaning with --tcp"},
        {{"--baud", "9600", "--tcp", "0"}, "--baud has no meaning with --tcp"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {BinDir() + "/ccsim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const RunResult r = e2e::Run(argv);
        // Each usage error must exit with 1 and print nothing on stdout.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
