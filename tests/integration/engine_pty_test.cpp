// The exchange engine in process, over a real pseudo-terminal, against the simulator.
#include <gtest/gtest.h>

#include <memory>

#include "core/connection/com_variants.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/connection.h"
#include "core/settings_path.h"
#include "support/process_util.h"

using namespace tsk;
using namespace e2e;

namespace {

// Keeps every frame sent and every reply received as hex text, in the order they happened. Tests
// count the attempts from it and pick single bytes out of a frame: each byte takes three
// characters ("XX "), so characters 12–13 are byte 4 and character 18 starts byte 6.
class TRecordingTrace : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override { sent.push_back(FormatHex(bytes, count)); }
    void ReplyReceived(const uint8_t* bytes, size_t count) override {
        received.push_back(FormatHex(bytes, count));
    }
    std::vector<std::string> sent;
    std::vector<std::string> received;
};

// Each test starts its own simulator in a temporary folder, connects to it over a real RS-232 port
// at net address 5, and records the traffic. TearDown closes the connection and clears the
// settings path, so the next test does not pick up this test's file.
class EnginePty : public ::testing::Test {
   protected:
    // The simulator has to exist first, because the settings file is written with its link path.
    // That file is registered before the port is adopted and opened.
    void Start(const std::vector<std::string>& simArgs = {}, const std::string& params = "7,9600,,,,300") {
        sim_ = std::make_unique<Simulator>(dir_, simArgs);
        SetSettingsFilePath(WriteSettings(dir_, 7, sim_->linkPath()));
        connection_.AdoptPort(std::make_unique<TRS232>(params));
        connection_.Port().Open();
        connection_.SetNetAddress(5);
        connection_.SetTrace(&trace_);
    }
    void TearDown() override {
        connection_.Close();
        SetSettingsFilePath("");
    }
    // reply_ is cleared before the exchange, so when the exchange throws, ReplyData shows nothing
    // rather than the previous reply. The probe flag chooses ProbeExchange over Exchange, and
    // replyLength 0 is passed on unchanged. The return value is the reply's status byte.
    uint8_t Send(const std::vector<uint8_t>& command, bool probe = false, uint8_t replyLength = 0) {
        TExchangeOptions options;
        options.expectedReplyLength = replyLength;
        reply_ = {};
        reply_ = probe ? connection_.ProbeExchange(command, options) : connection_.Exchange(command, options);
        return reply_.status;
    }
    std::string ReplyData() const { return FormatHex(reply_.data.data(), reply_.data.size()); }

    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    TConnection connection_;
    TRecordingTrace trace_;
    TReply reply_;
};

const std::vector<uint8_t> kReadVersion = {0x03, 0x14, 0x00, 0x00, 0x00};

}  // namespace

// With 2 repeats and no answer at all, the engine makes 3 attempts (repeats + 1). Each one counts
// as a transaction and a receive error, and each shows in the trace. The result text is "2", and
// lastOkTime stays 0 while startTime has been set.
TEST_F(EnginePty, NeverAnsweringDeviceCostsRepeatsPlusOneAttempts) {
    Start({"--faults", "no-reply*"});
    connection_.SetRepeats(2);
    try {
        Send(kReadVersion);
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Нет связи с электросчетчиком");
    }
    const auto s = connection_.Statistics();
    EXPECT_EQ(s.transactions, 3u);
    EXPECT_EQ(s.receiveErrors, 3u);
    EXPECT_EQ(s.transactionsOk, 0u);
    EXPECT_EQ(connection_.ResultText(), "2");
    EXPECT_EQ(trace_.sent.size(), 3u);
    EXPECT_GT(s.startTime, 0.0);
    EXPECT_EQ(s.lastOkTime, 0.0);
}

// The CRC fault and the echo each cost one attempt, and the third attempt succeeds: 3
// transactions, 1 of them OK. ResetStatistics clears the counters and the start time as well.
TEST_F(EnginePty, CountersAfterRecoveredFailures) {
    Start({"--faults", "bad-crc,echo"});
    connection_.SetRepeats(3);
    EXPECT_EQ(Send(kReadVersion), 0);
    EXPECT_EQ(ReplyData(), "30 35 31 32");
    const auto s = connection_.Statistics();
    EXPECT_EQ(s.transactions, 3u);
    EXPECT_EQ(s.transactionsOk, 1u);
    EXPECT_EQ(s.crcErrors, 1u);
    EXPECT_EQ(s.echoes, 1u);
    EXPECT_EQ(s.bytesSent, 8u);
    EXPECT_EQ(s.bytesReceived, 10u);
    EXPECT_GT(s.lastOkTime, 0.0);
    connection_.ResetStatistics();
    EXPECT_EQ(connection_.Statistics().transactions, 0u);
    EXPECT_EQ(connection_.Statistics().startTime, 0.0);
}

TEST_F(EnginePty, EchoIsAcceptedOnceWhenSkipped) {
    Start({"--faults", "echo"});
    connection_.SkipEchoCheckOnce();
    // The echoed frame passes as the reply: command 03, parameter 14, "status" 00.
    EXPECT_EQ(Send(kReadVersion), 0);
    EXPECT_EQ(connection_.Statistics().echoes, 0u);
}

// A reply for the wrong parameter comes back as the status kStatusReplyMismatch and is not thrown.
// The next reply has bit 7 set in its command byte and is accepted.
TEST_F(EnginePty, ReplyMismatchAndBit7) {
    Start({"--faults", "wrong-param,cmd-bit7"});
    EXPECT_EQ(Send(kReadVersion), kStatusReplyMismatch);
    EXPECT_EQ(Send(kReadVersion), 0);  // command byte 0x83 answers 0x03
    EXPECT_EQ(ReplyData(), "30 35 31 32");
}

// In extended mode the sequence byte is byte 4 of the frame. Starting from 0x41, the first command
// carries 0x42. In controller mode the pre-command takes the next number, 0x43, as its complement
// (0xFF − 0x43 = 0xBC), and the command after it carries 0x43 itself. The pre-command bytes are
// bytes 7–11.
TEST_F(EnginePty, ExtendedSequenceAndPreCommandComplement) {
    Start();
    connection_.SetExtendedMode(1);
    connection_.SetSequence(0x41);
    EXPECT_EQ(Send(kReadVersion), 0);
    connection_.SetControllerMode(true);
    EXPECT_EQ(Send(kReadVersion), 0);
    ASSERT_EQ(trace_.sent.size(), 3u);
    EXPECT_EQ(trace_.sent[0].substr(12, 2), "42");  // s+1
    EXPECT_EQ(trace_.sent[1].substr(12, 2), "BC");  // pre-command: complement of s+2
    EXPECT_EQ(trace_.sent[1].substr(21, 14), "03 4D 49 52 4F");
    EXPECT_EQ(trace_.sent[2].substr(12, 2), "43");  // s+2
}

// The expected string takes everything from byte 6 onward out of the sent frame itself, so only
// the address 05 and the five pre-command bytes are actually compared.
TEST_F(EnginePty, RefusedPreCommandStopsTheCommand) {
    Start({"--precommand-status", "4"});
    connection_.SetControllerMode(true);
    EXPECT_EQ(Send(kReadVersion), 4);
    ASSERT_EQ(trace_.sent.size(), 1u);  // the command itself never went out
    EXPECT_EQ(trace_.sent[0], "05 03 4D 49 52 4F " + trace_.sent[0].substr(18));
}

TEST_F(EnginePty, SerialWildcardLeavesTheDeviceSerialInResultText) {
    Start();
    connection_.SetSerialAddressing(true);
    connection_.SetSerialNumber("1234????");
    EXPECT_EQ(Send(kReadVersion), 0);
    EXPECT_EQ(connection_.ResultText(), "12345678");
}

// The expected length is 11 + 3 + 4 + 2 = 20 bytes. Finishing in under 1500 ms shows that the read
// ended when that length arrived, not when the silence ran out.
TEST_F(EnginePty, ProbeReadsExactlyTheExpectedLength) {
    // A long answer time and a long silence limit: only the exact length can end the read early.
    Start({}, "7,9600,,,,3000,400");
    connection_.SetSerialAddressing(true);
    connection_.SetSerialNumber("????????");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(kReadVersion, true, 11 + 3 + 4 + 2), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));  // far below the 1600 ms silence x FIFO factor
    EXPECT_EQ(connection_.ResultText(), "12345678");
}

// Every reply is cut short. Exchange reports it as no reply (result "2"), while a probe expecting
// 12 bytes reports "3". Both are counted as receive errors.
TEST_F(EnginePty, ShortReplyIsNoReplyForExchangeButCrcForProbe) {
    Start({"--faults", "short:5*"});
    EXPECT_THROW(Send(kReadVersion), TError);
    EXPECT_EQ(connection_.ResultText(), "2");
    EXPECT_THROW(Send(kReadVersion, true, 12), TError);
    EXPECT_EQ(connection_.ResultText(), "3");
    EXPECT_EQ(connection_.Statistics().receiveErrors, 2u);
}

// In extended mode, a wrong sequence number and a wrong length both give the result "3" and both
// count as CRC errors.
TEST_F(EnginePty, ExtendedHeaderErrorsAreCrcFailures) {
    Start({"--faults", "wrong-seq,wrong-length"});
    connection_.SetExtendedMode(1);
    EXPECT_THROW(Send(kReadVersion), TError);
    EXPECT_EQ(connection_.ResultText(), "3");
    EXPECT_THROW(Send(kReadVersion), TError);
    EXPECT_EQ(connection_.ResultText(), "3");
    EXPECT_EQ(connection_.Statistics().crcErrors, 2u);
}

// A pause inside a reply (a USB adapter's latency timer, a busy device) must not end it while it is
// unfinished, even where the line's own silence is shorter than the pause: at 115200 baud the silence is
// 4 ms, the pause here 8 ms. At 9600 the pause outlasts the guard silence of a whole reply (3.65 ms).
TEST_F(EnginePty, PauseInsideAReplyDoesNotCutItShort) {
    // Each baud rate gets a fresh simulator. Statistics are reset after the start, so the counts
    // cover only the three sends. The connection is closed and the simulator destroyed at the end
    // of each pass, so the next Start opens everything anew.
    for (const char* params : {"7,115200,,,,300", "7,9600,,,,300"}) {
        SCOPED_TRACE(params);
        Start({"--faults", "split:2:8*"}, params);
        ASSERT_TRUE(connection_.FastReplyEnd());
        connection_.ResetStatistics();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Send(kReadVersion), 0);
            EXPECT_EQ(ReplyData(), "30 35 31 32");
        }
        EXPECT_EQ(connection_.Statistics().transactions, 3u);
        EXPECT_EQ(connection_.Statistics().fastEndFallbacks, 0u);
        connection_.Close();
        sim_.reset();
    }
}
