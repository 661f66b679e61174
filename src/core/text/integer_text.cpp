/*
 * Turns text into int64_t values with range checks. Every public parser goes through Parse,
 * differing only in whether hex is allowed, the range and whether blanks are trimmed.
 */
#include "core/text/integer_text.h"

#include <charconv>
#include <string>

#include "core/error.h"
#include "core/text/plain_text.h"

namespace tsk {
namespace {

// Decimal digits count in both bases; a to f, in either case, only in base 16.
bool IsDigitOf(char c, int base) {
    if (c >= '0' && c <= '9') return true;
    const char lower = AsciiLower(c);
    return base == 16 && lower >= 'a' && lower <= 'f';
}

std::optional<int64_t> Parse(std::string_view text, int64_t min, int64_t max, TBlanks blanks, bool hex) {
    // With TBlanks::None a blank fails later: a leading one at the first-digit check, a trailing
    // one at the end check.
    if (blanks == TBlanks::Around) text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // "0x" is taken only after the sign, and "0x" alone then fails the digit check; without hex,
    // "0x10" stops at 'x' and fails.
    if (hex && text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // The digits only: no second sign, no blank after the sign.
    if (text.empty() || !IsDigitOf(text.front(), base)) return std::nullopt;
    // Parsed unsigned so that the magnitude of INT64_MIN, 2^63, still fits.
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Too many digits for uint64_t gives an error code here, so it fails like any other bad text.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr uint64_t kLargest = static_cast<uint64_t>(INT64_MAX);
    if (magnitude > (negative ? kLargest + 1 : kLargest)) return std::nullopt;
    // Negating in unsigned arithmetic avoids overflow: a magnitude of 2^63 becomes INT64_MIN.
    const int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min, int64_t max, TBlanks blanks) {
    return Parse(text, min, max, blanks, false);
}

std::optional<int64_t> ParseInteger(std::string_view text, int64_t min, int64_t max, TBlanks blanks) {
    return Parse(text, min, max, blanks, true);
}

std::optional<int> ParseDecimalInt(std::string_view text) {
    const auto value = ParseDecimal(text, INT_MIN, INT_MAX, TBlanks::None);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

int DecimalIntOrThrow(std::string_view text) {
    if (const auto value = ParseDecimalInt(text)) return *value;
    throw TError("'" + std::string(text) + "' не является целым числом");
}

// Shape only: no range check and no hex, and blanks are always trimmed, so "  -0012 " is true, "+"
// is false, and twenty 9s are true though ParseDecimal refuses them.
bool IsDecimalText(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace tsk
