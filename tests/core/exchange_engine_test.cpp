// The exchange engine over a scripted port: every layout, replies cut and spoiled in the ways a line cuts
// and spoils them, and what the engine's reply-end test says about the bytes as they arrive.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/connection.h"
#include "core/protocol/frame.h"
#include "core/settings_path.h"
#include "support/temp_folder.h"

using namespace tsk;

namespace {

using Bytes = std::vector<uint8_t>;

// A piece of a reply as a line delivers it. A piece after a pause ends the read before it: the port hands
// up what it holds and the piece waits for the next read.
struct TPiece {
    Bytes bytes;
    bool afterPause = false;
};

// Plays the pieces scripted for each attempt and notes, after every piece, whether the reader's reply-end
// test called the bytes held whole: what a serial port asks before it ends a read early.
class TScriptedPort final : public TPort {
   public:
    int Open() override { return 0; }
    int Write(const uint8_t* buf, int len) override {
        sent.emplace_back(buf, buf + len);
        pending_.clear();
        if (!attempts.empty()) {
            pending_.assign(attempts.front().begin(), attempts.front().end());
            attempts.pop_front();
        }
        return len;
    }
    int Read(uint8_t* buf, int max, unsigned, TReplyEnd* end) override {
        if (end != nullptr && end->FastEnd()) ++fastAsked;
        int got = 0;
        bool first = true;
        while (!pending_.empty() && (first || !pending_.front().afterPause)) {
            const Bytes& piece = pending_.front().bytes;
            if (got + static_cast<int>(piece.size()) > max) break;
            std::memcpy(buf + got, piece.data(), piece.size());
            got += static_cast<int>(piece.size());
            pending_.pop_front();
            first = false;
            const bool whole = end != nullptr && end->Whole({buf, static_cast<size_t>(got)});
            verdicts.push_back(whole);
            // The line falls silent after a whole reply: a fast port ends here.
            if (whole && end->FastEnd() && pending_.empty()) end->NoteEndedEarly();
        }
        return got;
    }
    PortKind Kind() const override { return PortKind::Unknown; }
    bool SameSettings(const TPort&) const override { return true; }

    std::deque<std::vector<TPiece>> attempts;
    std::vector<Bytes> sent;
    std::vector<bool> verdicts;
    int fastAsked = 0;  // reads whose reader allowed an early end

   private:
    std::deque<TPiece> pending_;
};

constexpr FrameLayout kLayouts[] = {FrameLayout::Plain, FrameLayout::Serial, FrameLayout::ExtAddress,
                                    FrameLayout::ExtSerial};

Bytes Frame(FrameLayout layout, const Bytes& command, uint8_t sequence) {
    TFrameAddress address;
    address.netAddress = 5;
    std::memcpy(address.serialNumber, "12345678", kSerialNumberLength);
    address.sequence = sequence;
    uint8_t out[kFrameBufferSize];
    const size_t n = BuildFrame(out, layout, address, command.data(), command.size());
    return Bytes(out, out + n);
}

// Reads the software version: command 03, parameter 14, index and two bytes of nothing.
const Bytes kRequest = {0x03, 0x14, 0x00, 0x00, 0x00};
// Its answer: command, parameter, status 0, "0512".
const Bytes kAnswer = {0x03, 0x14, 0x00, '0', '5', '1', '2'};

std::vector<TPiece> Split(const Bytes& bytes, size_t pieceLength, bool pauses) {
    std::vector<TPiece> pieces;
    for (size_t at = 0; at < bytes.size(); at += pieceLength) {
        const size_t end = std::min(bytes.size(), at + pieceLength);
        pieces.push_back(
            {Bytes(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(end)),
             pauses && at > 0});
    }
    return pieces;
}

class ExchangeEngine : public ::testing::TestWithParam<FrameLayout> {
   protected:
    void SetUp() override {
        auto port = std::make_unique<TScriptedPort>();
        port_ = port.get();
        connection_.AdoptPort(std::move(port));
        connection_.SetFastReplyEnd(true);
        const FrameLayout layout = GetParam();
        connection_.SetSerialAddressing(FactsOf(layout).HasSerialNumber());
        connection_.SetExtendedMode(FactsOf(layout).Extended() ? 1 : 0);
        connection_.SetNetAddress(5);
        connection_.SetSerialNumber("12345678");
        connection_.SetSequence(0);
    }
    FrameLayout Layout() const { return GetParam(); }
    // The reply to the first exchange (sequence 1 in the extended layouts).
    Bytes Reply(const Bytes& answer = kAnswer) const { return Frame(Layout(), answer, 1); }
    // The exchange's failure text, or "" with reply_ set.
    std::string Run(const Bytes& command = kRequest) {
        try {
            reply_ = connection_.Exchange(command);
        } catch (const TError& e) {
            return e.what();
        }
        return "";
    }

    TConnection connection_;
    TScriptedPort* port_ = nullptr;
    TReply reply_;
};

INSTANTIATE_TEST_SUITE_P(EveryLayout, ExchangeEngine, ::testing::ValuesIn(kLayouts));

TEST_P(ExchangeEngine, ReplyIsWholeOnlyAtItsLastByteHoweverItArrives) {
    const Bytes reply = Reply();
    struct Case {
        const char* name;
        std::vector<TPiece> pieces;
        // Pieces after a pause reach the engine in a read of their own; only the extended layouts gather
        // such reads into one reply (by the length byte). Elsewhere the first read is all there is: too
        // short, or failing its check.
        bool needsLengthByte;
    };
    const Case cases[] = {
        {"whole", {{reply}}, false},
        {"halved", Split(reply, (reply.size() + 1) / 2, false), false},
        {"byte by byte", Split(reply, 1, false), false},
        {"halved by a pause", Split(reply, (reply.size() + 1) / 2, true), true},
        {"a read per byte", Split(reply, 1, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port_->verdicts.clear();
        port_->attempts = {c.pieces};
        connection_.SetSequence(0);
        const std::string failure = Run();
        if (c.needsLengthByte && !FactsOf(Layout()).Extended()) {
            EXPECT_NE(failure, "");
            continue;
        }
        ASSERT_EQ(failure, "");
        EXPECT_EQ(reply_.status, 0);
        EXPECT_EQ(FormatHex(reply_.data.data(), reply_.data.size()), "30 35 31 32");
        ASSERT_FALSE(port_->verdicts.empty());
        EXPECT_TRUE(port_->verdicts.back());
        for (size_t i = 0; i + 1 < port_->verdicts.size(); ++i) EXPECT_FALSE(port_->verdicts[i]) << i;
    }
}

TEST_P(ExchangeEngine, SpoiledRepliesAreNeverWholeAndFailTheExchange) {
    const Bytes reply = Reply();
    Bytes noiseBefore = {0x00, 0xA5};
    noiseBefore.insert(noiseBefore.end(), reply.begin(), reply.end());
    Bytes noiseAfter = reply;
    noiseAfter.push_back(0x5A);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* failure;
        size_t wholeAt;  // the one prefix length the reply-end test may call whole; 0: none
        bool extendedOnly;
    };
    const Case cases[] = {
        {"noise before", noiseBefore, "Ошибка CRC в принятом сообщении", 0, false},
        // Whole while the noise has not arrived; the byte after it makes the whole thing no reply.
        {"noise after", noiseAfter, "Ошибка CRC в принятом сообщении", reply.size(), false},
        {"echo", Frame(Layout(), kRequest, 1),
         "Принято эхо от передатчика\nВозможно неправильно выбран тип интерфейса", 0, false},
        {"wrong sequence", Frame(Layout(), kAnswer, 2), "Ошибка CRC в принятом сообщении", 0, true},
    };
    for (const Case& c : cases) {
        if (c.extendedOnly && !FactsOf(Layout()).Extended()) continue;
        SCOPED_TRACE(c.name);
        port_->verdicts.clear();
        // Byte by byte, so that the test is asked about every prefix.
        port_->attempts = {Split(c.bytes, 1, false)};
        connection_.SetSequence(0);
        EXPECT_EQ(Run(), c.failure);
        ASSERT_EQ(port_->verdicts.size(), c.bytes.size());
        for (size_t i = 0; i < port_->verdicts.size(); ++i)
            EXPECT_EQ(port_->verdicts[i], i + 1 == c.wholeAt) << i;
    }
}

TEST_P(ExchangeEngine, ReplyWhosePrefixPassesItsCrcIsHandedUpWhole) {
    // A longer reply to the same command whose first bytes, in the layouts without a length byte, are
    // themselves a well-formed shorter reply: the engine takes all of it when the line delivers all of it.
    const Bytes shorter = Reply({0x03, 0x14, 0x00, '0'});
    const size_t header = FactsOf(Layout()).headerLength;
    Bytes answer = {0x03, 0x14, 0x00, '0'};
    answer.insert(answer.end(), shorter.end() - kCrcLength, shorter.end());
    answer.insert(answer.end(), {'5', '1', '2'});
    const Bytes longer = Reply(answer);
    const auto cut = longer.begin() + static_cast<ptrdiff_t>(shorter.size());
    port_->attempts = {{{Bytes(longer.begin(), cut)}, {Bytes(cut, longer.end())}}};
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(FormatHex(reply_.data.data(), reply_.data.size()),
              FormatHex(answer.data() + 3, answer.size() - 3));
    ASSERT_EQ(port_->verdicts.size(), 2u);
    EXPECT_TRUE(port_->verdicts[1]);
    // Only the length byte tells the prefix from the reply; elsewhere the port's guard silence must.
    EXPECT_EQ(port_->verdicts[0], !FactsOf(Layout()).Extended()) << header;
}

TEST_P(ExchangeEngine, AnswerToAnotherCommandIsNotWholeAndIsAMismatch) {
    port_->attempts = {{{Reply({0x03, 0x15, 0x00, 0x01})}}};
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(reply_.status, kStatusReplyMismatch);
    ASSERT_EQ(port_->verdicts.size(), 1u);
    EXPECT_FALSE(port_->verdicts[0]);
}

TEST_P(ExchangeEngine, SilenceAfterAnEarlyEndFallsBackToTheLinesSilenceForGood) {
    connection_.SetRepeats(1);
    port_->attempts = {{{Reply()}}, {}, {{Frame(Layout(), kAnswer, 2)}}};
    ASSERT_EQ(Run(), "");
    EXPECT_TRUE(connection_.FastReplyEnd());
    // The next request's first attempt meets silence; its repeat is answered.
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(reply_.status, 0);
    EXPECT_FALSE(connection_.FastReplyEnd());
    EXPECT_EQ(connection_.Statistics().fastEndFallbacks, 1u);
    // The repeat, and every exchange after it, waits for the line's silence.
    port_->attempts = {{{Frame(Layout(), kAnswer, 3)}}};
    port_->fastAsked = 0;
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(port_->fastAsked, 0);
}

TEST_P(ExchangeEngine, ClassicModeLetsNoPortEndEarly) {
    connection_.SetFastReplyEnd(false);
    port_->attempts = {{{Reply()}}};
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(reply_.status, 0);
    EXPECT_EQ(port_->fastAsked, 0);
    // A new port starts again from the settings, where fast is the default.
    connection_.AdoptPort(std::make_unique<TScriptedPort>());
    EXPECT_TRUE(connection_.FastReplyEnd());
}

// The settings file's switch holds for every port adopted after it is read.
TEST(ExchangeSettings, FastReplyEndIsOnUnlessTheSettingsFileSaysZero) {
    test::TTempFolder dir;
    struct Case {
        const char* text;
        bool fast;
    };
    const Case cases[] = {{"", true},
                          {"[Exchange]\r\nFastReplyEnd=0\r\n", false},
                          {"[Exchange]\r\nFastReplyEnd=1\r\n", true},
                          {"[Exchange]\r\nFastReplyEnd=2\r\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.File("tsk550.cfg");
        std::ofstream(path, std::ios::binary) << c.text;
        SetSettingsFilePath(path);
        TConnection connection;
        connection.AdoptPort(std::make_unique<TScriptedPort>());
        EXPECT_EQ(connection.FastReplyEnd(), c.fast);
    }
    SetSettingsFilePath("");
}

}  // namespace
