/*
 * Checks the CP1251 converters against glibc's iconv as an independent reference: every byte is
 * decoded, and every BMP code point plus a few above it is encoded. The round trip, the lossy
 * flag, malformed UTF-8 and the byte-as-text display get their own tests. Iconv wraps a single
 * conversion call, and AllBytes and Utf8Of build the inputs fed to both sides. Byte 0x98 is the
 * one value whose expectation is written by hand in both directions rather than taken from iconv.
 */
#include "core/text/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <utility>

namespace tsk {
namespace {

// glibc's converter is the independent reference. Returns nullopt when it rejects the input.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
    // A failure to open the conversion throws rather than returning nullopt, so nullopt only ever
    // means that the input itself was refused.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    // iconv advances a non-const input pointer, hence the private copy.
    std::string inCopy = in;
    char* inPtr = inCopy.data();
    size_t inLeft = inCopy.size();
    // No single input byte grows beyond four output bytes in either direction used here, so one
    // call always has room; a 3-byte input gets a 16-byte buffer.
    std::string out(in.size() * 4 + 4, '\0');
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // An error or any unconsumed input byte counts as a refusal.
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    // outLeft is the unused tail, so this keeps exactly the bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// Encodes without validation; callers never pass surrogates. For U+0451 (ё): 0x451 >> 6 = 0x11
// gives 0xD1, and 0x451 & 0x3F = 0x11 gives 0x91.
std::string Utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(Cp1251Test, DecodesEveryByteAsIconvDoes) {
    std::string expectedAll;
    int checked = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string ours = Cp1251ToUtf8(byte);
        if (b == 0x98) {
            EXPECT_EQ(ours, "\xC2\x98");  // unassigned in CP1251; Qt decodes it to U+0098
        } else if (auto ref = Iconv("UTF-8", "CP1251", byte)) {
            EXPECT_EQ(ours, *ref) << "byte 0x" << std::hex << b;
            ++checked;
        } else {
            ADD_FAILURE() << "iconv rejects byte 0x" << std::hex << b;
        }
        expectedAll += ours;
    }
    // Every byte except 0x98, which is checked by hand above.
    EXPECT_EQ(checked, 255);
    // All at once, so the result sizing of a long mixed input is exercised too.
    EXPECT_EQ(Cp1251ToUtf8(AllBytes()), expectedAll);
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xA8 \xB9"), "Привет, ёЁ №");
}

TEST(Cp1251Test, EveryByteRoundTrips) {
    // Starts true so that the call is shown to clear it.
    bool lossy = true;
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(AllBytes()), &lossy), AllBytes());
    EXPECT_FALSE(lossy);
}

// Every BMP character and a few beyond it: what iconv can encode we encode identically, the rest becomes '?'.
TEST(Cp1251Test, EncodesLikeIconv) {
    int encodable = 0;
    auto check = [&](char32_t cp) {
        const std::string utf8 = Utf8Of(cp);
        bool lossy = false;
        const std::string ours = Utf8ToCp1251(utf8, &lossy);
        if (cp == 0x98) {
            EXPECT_EQ(ours, "\x98");
            EXPECT_FALSE(lossy);
        } else if (auto ref = Iconv("CP1251", "UTF-8", utf8)) {
            EXPECT_EQ(ours, *ref) << "U+" << std::hex << static_cast<unsigned>(cp);
            EXPECT_FALSE(lossy);
            ++encodable;
        } else {
            EXPECT_EQ(ours, "?") << "U+" << std::hex << static_cast<unsigned>(cp);
            EXPECT_TRUE(lossy);
        }
    };
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        // Surrogates are skipped because they have no UTF-8 form of their own.
        if (cp < 0xD800 || cp > 0xDFFF) check(cp);
    }
    for (char32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu}) check(cp);
    // Matches the decode side: 255 characters map to bytes besides the hand-checked 0x98.
    EXPECT_EQ(encodable, 255);
}

TEST(Cp1251Test, LossyFlagDescribesThisCall) {
    bool lossy = true;
    EXPECT_EQ(Utf8ToCp1251("Счётчик №5", &lossy), "\xD1\xF7\xB8\xF2\xF7\xE8\xEA \xB9\x35");
    EXPECT_FALSE(lossy);
    EXPECT_EQ(Utf8ToCp1251("€ café 中文", &lossy), "\x88 caf? ??");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(Utf8ToCp1251("caf\xC3"), "caf?");  // no flag pointer: still safe
}

// Each broken piece becomes exactly one '?' and the characters around it survive.
TEST(Cp1251Test, MalformedUtf8BecomesQuestionMarks) {
    struct TCase {
        const char* name;
        std::string bad;
        std::string expected;
    };
    const TCase cases[] = {
        {"truncated 2-byte at end", "\xD0", "?"},
        {"truncated 3-byte", "\xE2\x82", "?"},
        {"truncated 4-byte", "\xF0\x9F\x98", "?"},
        {"truncated before ASCII", std::string("\xD0") + "Z", "?Z"},
        {"lead cut by another lead", "\xE2\xD0\x9F", "?\xCF"},
        {"stray continuation", "\x80\xBF", "??"},
        {"overlong 2-byte", "\xC0\xAF", "??"},
        {"overlong NUL", "\xC1\x80", "??"},
        {"overlong 3-byte", "\xE0\x80\xAF", "???"},
        {"overlong 4-byte", "\xF0\x8F\xBF\xBF", "????"},
        {"high surrogate", "\xED\xA0\x80", "???"},
        {"low surrogate", "\xED\xBF\xBF", "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"F5 lead", "\xF5\x80\x80\x80", "????"},
        {"FF byte", "\xFF", "?"},
        {"U+10FFFF itself (valid, not in CP1251)", "\xF4\x8F\xBF\xBF", "?"},
    };
    for (const TCase& c : cases) {
        bool lossy = false;
        // Each case is run both between ASCII letters and at the end of input, so a broken piece
        // neither swallows its neighbour nor depends on what follows it.
        EXPECT_EQ(Utf8ToCp1251("a" + c.bad + "b", &lossy), "a" + c.expected + "b") << c.name;
        EXPECT_TRUE(lossy) << c.name;
        EXPECT_EQ(Utf8ToCp1251(c.bad), c.expected) << c.name << " (at end of input)";
    }
}

TEST(Cp1251, ByteAsTextShowsLettersAndPrintableAsciiAndDotsForTheRest) {
    const std::pair<uint8_t, const char*> cases[] = {
        {0x41, "A"}, {0x20, " "}, {0x7E, "~"}, {0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"},
        {0xB8, "ё"}, {0x00, "."}, {0x1F, "."}, {0x7F, "."}, {0x98, "."}, {0xB9, "."},  // "№" is no letter
    };
    // The cases cover the edges of each class, e.g. 0x1F and 0x7F just outside printable ASCII and
    // 0xB9 as a non-letter above 0x7F.
    for (const auto& [byte, text] : cases) EXPECT_EQ(ByteAsText(byte), text) << int{byte};
}

}  // namespace
}  // namespace tsk
