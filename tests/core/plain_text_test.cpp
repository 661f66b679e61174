// Trimming and ASCII case folding: CP1251 letters and the no-break space are text, never folded or cut.
#include "core/text/plain_text.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace tsk {
namespace {

TEST(PlainText, TrimCutsBlanksAndControlsButKeepsText) {
    EXPECT_EQ(Trim(" \t\r\n ab c\x01 "), "ab c");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // the no-break space stays
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimBlanks(" \tab\r\n\t "), "ab\r\n");  // only spaces and tabs
    EXPECT_EQ(TrimBlanks(""), "");
}

TEST(PlainText, FoldingTouchesAsciiLettersOnly) {
    EXPECT_EQ(AsciiLowered("COM7 Port \xC0\xC1"), "com7 port \xC0\xC1");
    EXPECT_EQ(AsciiUppered("com7 \xE0"), "COM7 \xE0");
    EXPECT_TRUE(SameTextAscii("FastReplyEnd", "fastreplyend"));
    EXPECT_FALSE(SameTextAscii("\xC0", "\xE0"));  // Cyrillic А and а are not folded
    EXPECT_FALSE(SameTextAscii("ab", "abc"));
    EXPECT_TRUE(StartsWithAscii("COM12", "com"));
    EXPECT_FALSE(StartsWithAscii("CO", "com"));
}

TEST(PlainText, UserAbortIsItsOwnTypeWithTheUsualText) {
    try {
        throw TUserAbort();
    } catch (const TError& e) {
        EXPECT_NE(dynamic_cast<const TUserAbort*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Обмен прерван пользователем !");
    }
}

}  // namespace
}  // namespace tsk
