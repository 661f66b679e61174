/*
 * Expands a number template by copying literal text and formatting each "%d" conversion itself,
 * reading flags, width and precision in printf order. A single unknown conversion rejects the
 * whole template rather than producing partial output.
 */
#include "core/shell/number_template.h"

#include <cstdint>

namespace tsk {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at i, at most kMaxTemplateWidth; false when the number is larger.
bool ReadCount(std::string_view pattern, size_t& i, int& count) {
    count = 0;
    while (i < pattern.size() && IsDigit(pattern[i])) {
        count = count * 10 + (pattern[i] - '0');
        // Checked after each digit, so the count stops growing once past the limit: a width of 300
        // fails at its third digit (3, 30, 300).
        if (count > kMaxTemplateWidth) return false;
        ++i;
    }
    return true;
}

}  // namespace

std::optional<std::string> FormatNumberTemplate(std::string_view pattern, int value) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool left = false, plus = false, space = false, zero = false;
        // A zero here counts as a flag, not the start of the width: "%05d" sets zero and then
        // reads width 5.
        for (; i < pattern.size(); ++i) {
            char f = pattern[i];
            if (f == '-')
                left = true;
            else if (f == '+')
                plus = true;
            else if (f == ' ')
                space = true;
            else if (f == '0')
                zero = true;
            else
                break;
        }
        int width = 0, precision = -1;
        if (!ReadCount(pattern, i, width)) return std::nullopt;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            if (!ReadCount(pattern, i, precision)) return std::nullopt;
        }
        // Only a plain "d" may close the conversion: "%ld", "%x" or a template ending right after
        // "%" give no result.
        if (i >= pattern.size() || pattern[i] != 'd') return std::nullopt;
        ++i;

        // Widening to 64 bits lets the magnitude of the smallest int be taken without overflow.
        int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
        std::string digits = std::to_string(magnitude);
        if (precision >= 0) {
            if (precision == 0 && value == 0) digits.clear();  // as printf: "%.0d" of 0 prints nothing
            if (digits.size() < static_cast<size_t>(precision))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        }
        std::string sign = value < 0 ? "-" : plus ? "+" : space ? " " : "";
        size_t length = sign.size() + digits.size();
        // For example, "%+5d" of 42 has sign "+", digits "42", length 3 and pad 2, giving "  +42".
        size_t pad = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
        if (left) {
            out += sign + digits + std::string(pad, ' ');
        } else if (zero && precision < 0) {
            out += sign + std::string(pad, '0') + digits;
        } else {
            out += std::string(pad, ' ') + sign + digits;
        }
    }
    return out;
}

}  // namespace tsk
