// The one integer parser: decimal and 0x-hexadecimal, signs, blanks where a caller allows them, ranges.
#include "core/text/integer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

using namespace tsk;

namespace {

TEST(IntegerText, DecimalAndHexadecimalWithSignsBlanksAndRanges) {
    struct Case {
        const char* text;
        std::optional<int64_t> decimal;   // ParseDecimal, blanks around allowed
        std::optional<int64_t> integer;   // ParseInteger, blanks around allowed
        std::optional<int64_t> exactInt;  // ParseInteger within int, no blanks
    };
    const Case cases[] = {
        {"42", 42, 42, 42},
        {"+7", 7, 7, 7},
        {"-007", -7, -7, -7},
        {" 12\t", 12, 12, {}},
        {"0x1F", {}, 31, 31},
        {"0X1f", {}, 31, 31},
        {"-0x80000000", {}, INT_MIN, INT_MIN},
        {"0x80000000", {}, 0x80000000LL, {}},
        {"2147483648", 2147483648LL, 2147483648LL, {}},
        {"9223372036854775807", INT64_MAX, INT64_MAX, {}},
        {"-9223372036854775808", INT64_MIN, INT64_MIN, {}},
        {"9223372036854775808", {}, {}, {}},
        {"4294967396", 4294967396LL, 4294967396LL, {}},  // no wrap to 100
        {"0x", {}, {}, {}},
        {"0x-5", {}, {}, {}},
        {"+-1", {}, {}, {}},
        {"- 1", {}, {}, {}},
        {"1 2", {}, {}, {}},
        {"12abc", {}, {}, {}},
        {"", {}, {}, {}},
        {"  ", {}, {}, {}},
        {"-", {}, {}, {}},
    };
    // The same text goes through three calls: ParseDecimal rejects the 0x form, ParseInteger
    // accepts it, and the call bounded to int with TBlanks::None also rejects surrounding blanks
    // and any value outside int; for example "0x80000000" is 2147483648, so only the unbounded
    // ParseInteger takes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimal(c.text), c.decimal);
        EXPECT_EQ(ParseInteger(c.text), c.integer);
        EXPECT_EQ(ParseInteger(c.text, INT_MIN, INT_MAX, TBlanks::None), c.exactInt);
    }
    // Explicit bounds are inclusive: 255 passes, while 256 and -1 fall outside 0..255 and give
    // nullopt.
    EXPECT_EQ(ParseDecimal("255", 0, 255), 255);
    EXPECT_EQ(ParseDecimal("256", 0, 255), std::nullopt);
    EXPECT_EQ(ParseDecimal("-1", 0, 255), std::nullopt);
    // IsDecimalText checks only the form: twenty digits beyond the int64 range still count, but a
    // hex prefix does not.
    EXPECT_TRUE(IsDecimalText(" -99999999999999999999 "));
    EXPECT_FALSE(IsDecimalText("0x10"));
}

}  // namespace
