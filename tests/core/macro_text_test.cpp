// The small text rules under ForConnection, Repeat and Pause: delimited lists, decimal numbers and the
// profile-line template.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "core/error.h"
#include "core/text/integer_text.h"
#include "core/shell/delimited_text.h"
#include "core/shell/number_template.h"

namespace tsk {
namespace {

using TItems = std::vector<std::string>;

// Beyond the blank rule, a quoted item may hold ";", a doubled quote inside quotes stands for one
// quote, and an unclosed quote runs to the end. A trailing ";" gives an empty last item, but a
// trailing "; " does not.
TEST(MacroTextTest, SplitsDelimitedText) {
    struct TCase {
        std::string text;
        TItems items;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a;b;c", {"a", "b", "c"}},
        {" a ; b ", {"a", "b"}},
        // Unquoted blanks separate items too: a template with a blank must be quoted.
        {"Щит %d=Opto(1);1;3", {"Щит", "%d=Opto(1)", "1", "3"}},
        {"\"Щит %d=RS485[%d](3,19200)\";1;3", {"Щит %d=RS485[%d](3,19200)", "1", "3"}},
        {"\"a;b\";\"say \"\"hi\"\"\"", {"a;b", "say \"hi\""}},
        {"\"\";x", {"", "x"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {"a; ", {"a"}},
        {"\"open;rest", {"open;rest"}},
        {"\"a\"b", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitDelimitedText(c.text), c.items);
    }
}

// Accepted texts are an optional single sign and decimal digits that fit in int, with leading
// zeros allowed. Blanks, a second sign, hex, exponents and 2147483648, one past INT_MAX, give no
// value.
TEST(MacroTextTest, ParsesDecimalNumbersOnly) {
    struct TCase {
        std::string text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", {}},
        {"-", {}},
        {"+-1", {}},
        {" 1", {}},
        {"1 ", {}},
        {"0x10", {}},
        {"1e3", {}},
        {"2147483648", {}},
        {"один", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimalInt(c.text), c.value);
    }
    // Where ParseDecimalInt gives no value, DecimalIntOrThrow is expected to throw TError whose
    // text quotes the refused input.
    EXPECT_EQ(DecimalIntOrThrow("12"), 12);
    try {
        DecimalIntOrThrow("один");
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "'один' не является целым числом");
    }
}

// What printf makes of the forms we accept is the reference; the template itself never reaches printf in
// the program.
TEST(MacroTextTest, TemplateFormsMatchPrintf) {
    const char* patterns[] = {"%d",        "Щит %d=RS485[%d](3,19200)",
                              "%02d",      "%3d|",
                              "%-4d|",     "%+d",
                              "% d",       "%05d",
                              "%-05d|",    "%.3d",
                              "%6.3d",     "%.0d",
                              "100%% %d%%"};
    // Zero, one digit, a negative, five digits and both int limits exercise width, precision, zero
    // padding and sign flags on short and widest numbers.
    const int values[] = {0, 7, -42, 12345, INT_MIN, INT_MAX};
    for (const char* pattern : patterns) {
        for (int value : values) {
            SCOPED_TRACE(std::string(pattern) + " with " + std::to_string(value));
            char expected[128];
            // The value is passed twice for the two-%d pattern; printf ignores the surplus
            // argument for the others, and 128 bytes hold every result.
            std::snprintf(expected, sizeof expected, pattern, value, value);
            EXPECT_EQ(FormatNumberTemplate(pattern, value), std::string(expected));
        }
    }
    // Every "%d" takes the number, however many there are.
    EXPECT_EQ(FormatNumberTemplate("%d-%d-%d", 5), "5-5-5");
}

// Only flags, a width and a precision before "d" are accepted. Other conversions, length
// modifiers, "*", "#", a lone or trailing "%", and widths or precisions over 255 or too long to
// read all give no result.
TEST(MacroTextTest, TemplateRefusesOtherConversions) {
    for (std::string pattern : {"%s", "x%n", "%x", "%i", "%u", "%ld", "%lld", "%hd", "%*d", "%.*d", "%#d",
                                "%5", "%", "abc%", "%%%", "%256d", "%.256d", "%99999999999999999999d"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(FormatNumberTemplate(pattern, 1), std::nullopt);
    }
    // 255 is the widest field accepted: the result is exactly 255 bytes.
    EXPECT_EQ(FormatNumberTemplate("%255d", 1)->size(), 255u);
}

}  // namespace
}  // namespace tsk
