/*
 * Checks TStrPrm, which reads and writes comma-separated settings fields. Each reader call
 * consumes the next field in order. The target is changed only when the field holds a usable
 * value; a booleans differ in that a missing field reads as true. On writing, fields are appended
 * in order, and the text leaves out skipped fields at the end while keeping their commas before a
 * written field.
 */
#include "core/connection/str_prm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tsk {
namespace {

TEST(StrPrmTest, NextTokenWalksFieldsAndKeepsTextOnEmptyOnes) {
    TStrPrm prm("2,,odd");
    std::string text = "before";
    // NextToken returns the length of the field it read: 1 for "2", 0 for the empty field, and 3
    // for "odd".
    EXPECT_EQ(prm.NextToken(text), 1);
    EXPECT_EQ(text, "2");
    EXPECT_EQ(prm.NextToken(text), 0);
    EXPECT_EQ(text, "2");  // an empty field leaves the output alone
    EXPECT_EQ(prm.NextToken(text), 3);
    EXPECT_EQ(text, "odd");
    // At the end it returns -1, on every later call too, and leaves the output unchanged.
    EXPECT_EQ(prm.NextToken(text), -1);
    EXPECT_EQ(text, "odd");
    EXPECT_EQ(prm.NextToken(text), -1);
}

TEST(StrPrmTest, TrailingCommaEndsTheText) {
    TStrPrm prm("7,");
    std::string text;
    EXPECT_EQ(prm.NextToken(text), 1);
    // The comma before the end opens no empty field: the next call reports the end at once.
    EXPECT_EQ(prm.NextToken(text), -1);
    EXPECT_EQ(text, "7");
}

TEST(StrPrmTest, NumberReadersFallBackAndKeepFieldWidth) {
    struct Case {
        const char* text;
        int32_t intWas, intIs;
        uint8_t byteWas, byteIs;
    };
    // "-3,258": the int takes -3 and the byte 258 & 0xFF = 2. In the last case, 2147483648 exceeds
    // int32 and is refused, while 4294967295 still fits 32 bits and the byte keeps 255.
    const Case cases[] = {
        {"12,34", 1, 12, 1, 34},
        {"", 5, 5, 6, 6},                        // missing fields keep the defaults
        {",", 5, 5, 6, 6},                       // empty fields too
        {"abc,12x", 5, 5, 6, 6},                 // letters are not numbers
        {"-3,258", 5, -3, 6, 2},                 // a byte keeps the low 8 bits
        {" 42 ,+7", 0, 42, 0, 7},                // blanks around a number and a plus sign are fine
        {"99999999999999999999,1", 5, 5, 0, 1},  // out of range is not a number
        {"4294967297,4294967297", 5, 5, 6, 6},   // nor is anything wider than 32 bits
        {"2147483648,4294967295", 5, 5, 6, 255},
    };
    for (const Case& c : cases) {
        TStrPrm prm(c.text);
        int32_t i = c.intWas;
        uint8_t b = c.byteWas;
        prm.ReadInt(i);
        prm.ReadByte(b);
        EXPECT_EQ(i, c.intIs) << c.text;
        EXPECT_EQ(b, c.byteIs) << c.text;
    }
}

TEST(StrPrmTest, UnsignedFieldTakesFullRange) {
    // An unsigned target takes values above the int32 range, and reads -1 as all bits set.
    TStrPrm prm("4000000000,-1");
    uint32_t a = 0, b = 0;
    prm.ReadInt(a);
    prm.ReadInt(b);
    EXPECT_EQ(a, 4000000000u);
    EXPECT_EQ(b, 0xFFFFFFFFu);
}

TEST(StrPrmTest, MissingBooleanIsTrue) {
    struct Case {
        const char* text;
        bool is;
    };
    // Only a field reading as the number 0 gives false. An empty or missing field and a non-number
    // all give true.
    for (const Case& c :
         {Case{"", true}, Case{",", true}, Case{"x", true}, Case{"0", false}, Case{"5", true}}) {
        TStrPrm prm(c.text);
        bool field = false;
        prm.ReadBool(field);
        EXPECT_EQ(field, c.is) << '"' << c.text << '"';
    }
}

TEST(StrPrmTest, TextReaderKeepsCurrentOnEmptyField) {
    TStrPrm prm(",hard");
    std::string a = "no", b = "no", c = "keep";
    prm.ReadText(a);
    prm.ReadText(b);
    prm.ReadText(c);
    EXPECT_EQ(a, "no");
    EXPECT_EQ(b, "hard");
    EXPECT_EQ(c, "keep");
}

// Trailing skipped fields are dropped, so eight skips give an empty text.
TEST(StrPrmTest, WriterOmitsSkippedFieldsAtTheEnd) {
    TStrPrm all;
    for (int i = 0; i < 8; ++i) all.SkipField();
    EXPECT_EQ(all.Text(), "");

    TStrPrm leading;
    for (int i = 0; i < 5; ++i) leading.SkipField();
    leading.AddNumber(500);
    leading.SkipField();
    leading.SkipField();
    EXPECT_EQ(leading.Text(), ",,,,,500");

    TStrPrm mixed;
    mixed.AddNumber(3);
    mixed.AddNumber(19200);
    mixed.SkipField();
    mixed.AddText("hard");
    // Negative numbers are written with their sign.
    mixed.AddNumber(-1);
    mixed.SkipField();
    EXPECT_EQ(mixed.Text(), "3,19200,,hard,-1");
}

}  // namespace
}  // namespace tsk
