// The fault list: its syntax, the order in which faults are used, and what each does to a reply.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ccsim/faults.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

std::vector<uint8_t> Bytes(std::string_view hex) { return tsk::ParseHexBytes(hex).value(); }
std::string Hex(const std::vector<uint8_t>& bytes) { return tsk::FormatHex(bytes.data(), bytes.size()); }

// Read parameter 20, answered "0512", in the Plain and the Extended address layout.
constexpr std::string_view kPlainRequest = "05 03 14 00 00 00 BE 41";
constexpr std::string_view kPlainReply = "05 03 14 00 30 35 31 32 6B 3B";
constexpr std::string_view kExtRequest = "FF 7F 03 0E 01 00 05 03 14 00 00 00 3B 6A";
constexpr std::string_view kExtReply = "FF 7F 03 10 01 00 05 03 14 00 30 35 31 32 5F 7A";

// Draws n faults and joins their descriptions with commas, so a whole sequence compares as one
// string.
std::string Sequence(FaultQueue& queue, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + DescribeFault(queue.Next());
    return out;
}

TEST(CcsimFaults, ListIsUsedInOrderWithRepeatsThenNormalAnswers) {
    // Blanks after commas are allowed, and *2 repeats an item twice. Once the list runs out, every
    // draw is none.
    FaultQueue finite = FaultQueue::Parse("no-reply, bad-crc*2,split:3:10,status:4");
    EXPECT_EQ(Sequence(finite, 7), "no-reply,bad-crc,bad-crc,split:3:10,status:4,none,none");

    // A bare * repeats the item forever, so this queue never falls back to none.
    FaultQueue forever = FaultQueue::Parse("echo,delay:250*");
    EXPECT_EQ(Sequence(forever, 5), "echo,delay:250,delay:250,delay:250,delay:250");

    FaultQueue empty = FaultQueue::Parse("");
    EXPECT_EQ(Sequence(empty, 2), "none,none");

    // Every kind in the list survives the round trip through its own description.
    const char* all =
        "none,no-reply,bad-crc,echo,split:2:0,delay:0,wrong-param,cmd-bit7,status:255,garbage:1,long:255,"
        "wrong-seq,wrong-length,short:0";
    FaultQueue each = FaultQueue::Parse(all);
    // Fourteen items, each drawn once; the joined descriptions must reproduce the input text
    // exactly.
    EXPECT_EQ(Sequence(each, 14), all);
}

TEST(CcsimFaults, BadSyntaxNamesTheItemAndWhatIsExpected) {
    struct Case {
        const char* list;
        const char* message;
    };
    // Only a prefix of each message is checked, so text after it may vary, such as the full list
    // of known kinds. An item after one repeated forever can never be drawn, so that item is
    // refused.
    const Case cases[] = {
        {"flood", "fault \"flood\": unknown kind \"flood\"; known: none, no-reply"},
        {"split:3", "fault \"split:3\": expected split:PIECES:GAPMS"},
        {"delay", "fault \"delay\": expected delay:MS"},
        {"echo:1", "fault \"echo:1\": expected echo"},
        {"status:256", "fault \"status:256\": N must be 0..255"},
        {"delay:-5", "fault \"delay:-5\": MS must be 0..600000"},
        {"split:0:10", "fault \"split:0:10\": PIECES must be 1..254"},
        {"long:254", "fault \"long:254\": N must be 255..65536"},
        {"garbage:0", "fault \"garbage:0\": N must be 1..4096"},
        {"bad-crc*0", "fault \"bad-crc*0\": repeat count must be 1..1000000 or empty"},
        {"bad-crc*x", "fault \"bad-crc*x\": repeat count"},
        {"none,,echo", "empty item in fault list \"none,,echo\""},
        {"echo,", "empty item in fault list"},
        {"bad-crc*,echo", "fault \"echo\": never reached"},
    };
    for (const Case& c : cases) {
        try {
            FaultQueue::Parse(c.list);
            ADD_FAILURE() << "accepted " << c.list;
        } catch (const std::invalid_argument& e) {
            // rfind at position 0 returns 0 only when the message starts with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(CcsimFaults, EachFaultChangesTheReplyAsIntended) {
    struct Case {
        const char* fault;
        std::string_view request;
        std::string_view reply;
        const char* sent;  // all bytes, pieces joined
    };
    const Case cases[] = {
        {"none", kPlainRequest, kPlainReply, "05 03 14 00 30 35 31 32 6B 3B"},
        {"bad-crc", kPlainRequest, kPlainReply, "05 03 14 00 30 35 31 32 6B 3A"},
        {"bad-crc", kExtRequest, kExtReply, "FF 7F 03 10 01 00 05 03 14 00 30 35 31 32 5F 7B"},
        {"echo", kPlainRequest, kPlainReply, "05 03 14 00 00 00 BE 41"},
        // Header changes keep a valid CRC, so the client sees the field itself as wrong.
        {"wrong-param", kPlainRequest, kPlainReply, "05 03 15 00 30 35 31 32 BA 3A"},
        {"cmd-bit7", kPlainRequest, kPlainReply, "05 83 14 00 30 35 31 32 A3 BA"},
        {"status:4", kPlainRequest, kPlainReply, "05 03 14 04 2B FE"},
        {"status:4", kExtRequest, kExtReply, "FF 7F 03 0C 01 00 05 03 14 04 F2 ED"},
        {"wrong-seq", kExtRequest, kExtReply, "FF 7F 03 10 02 00 05 03 14 00 30 35 31 32 50 8A"},
        {"wrong-length", kExtRequest, kExtReply, "FF 7F 03 11 01 00 05 03 14 00 30 35 31 32 A3 7E"},
        // The Plain layout has no sequence or length byte to spoil.
        {"wrong-seq", kPlainRequest, kPlainReply, "05 03 14 00 30 35 31 32 6B 3B"},
        {"wrong-length", kPlainRequest, kPlainReply, "05 03 14 00 30 35 31 32 6B 3B"},
        {"short:3", kPlainRequest, kPlainReply, "05 03 14"},
        {"short:200", kPlainRequest, kPlainReply, "05 03 14 00 30 35 31 32 6B 3B"},
        {"no-reply", kPlainRequest, kPlainReply, ""},
    };
    // short:3 keeps the first three bytes, while short:200 is longer than the ten-byte reply and
    // sends it whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " on " + std::string(c.reply));
        FaultQueue queue = FaultQueue::Parse(c.fault);
        const auto request = Bytes(c.request);
        // The request is passed too, because echo sends it back in place of the reply.
        const Transmission tx = ApplyFault(queue.Next(), request.data(), request.size(), Bytes(c.reply));
        EXPECT_EQ(Hex(tx.Bytes()), c.sent);
        // None of these faults splits or delays: there is at most one piece, none for no-reply,
        // and no delay or gap.
        EXPECT_LE(tx.pieces.size(), 1u);
        EXPECT_EQ(tx.delayMs, 0u);
        EXPECT_EQ(tx.gapMs, 0u);
    }
}

TEST(CcsimFaults, TimingAndSizeFaults) {
    const auto request = Bytes(kPlainRequest);
    const auto reply = Bytes(kPlainReply);
    const auto apply = [&](const char* fault) {
        FaultQueue queue = FaultQueue::Parse(fault);
        return ApplyFault(queue.Next(), request.data(), request.size(), reply);
    };

    // Ten bytes in three pieces come out as 3, 3 and 4, with the remainder going to the last
    // piece.
    const Transmission split = apply("split:3:40");
    ASSERT_EQ(split.pieces.size(), 3u);
    EXPECT_EQ(Hex(split.pieces[0]), "05 03 14");
    EXPECT_EQ(Hex(split.pieces[1]), "00 30 35");
    EXPECT_EQ(Hex(split.pieces[2]), "31 32 6B 3B");
    EXPECT_EQ(split.gapMs, 40u);
    EXPECT_EQ(split.delayMs, 0u);
    // More pieces than bytes: one byte each.
    EXPECT_EQ(apply("split:50:1").pieces.size(), reply.size());

    const Transmission delay = apply("delay:250");
    EXPECT_EQ(delay.delayMs, 250u);
    // A delay only postpones the reply; the bytes themselves are unchanged.
    EXPECT_EQ(delay.Bytes(), reply);

    const std::vector<uint8_t> garbage = apply("garbage:7").Bytes();
    ASSERT_EQ(garbage.size(), 7u);
    // Seven bytes that neither parse as a frame nor copy the first seven bytes of the real reply.
    EXPECT_FALSE(tsk::ParseFrame(garbage.data(), garbage.size()));
    EXPECT_NE(garbage, std::vector<uint8_t>(reply.begin(), reply.begin() + 7));

    // Too long for the client's 254-byte buffer; it starts like the real answer.
    const std::vector<uint8_t> longer = apply("long:300").Bytes();
    ASSERT_EQ(longer.size(), 300u);
    // The first ten of the 300 bytes equal the reply; only the tail is added.
    EXPECT_TRUE(std::equal(reply.begin(), reply.end(), longer.begin()));
}

}  // namespace
}  // namespace ccsim
