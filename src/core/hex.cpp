/*
 * Formats bytes as spaced two-digit upper-case hex and parses such text back, accepting digits of
 * either case.
 */
#include "core/hex.h"

namespace tsk {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FormatHex(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Reserves two digits and a space per byte, one more than needed; zero bytes give an empty
    // string.
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::optional<uint8_t> ParseHexByte(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    const int hi = DigitValue(text[0]);
    const int lo = DigitValue(text[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return static_cast<uint8_t>(hi * 16 + lo);
}

// Runs of spaces, including leading and trailing ones, are skipped. Each group must be exactly two
// digits, so "3 14" fails. Empty or all-space text yields an empty vector, not nullopt.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        const auto byte = ParseHexByte(text.substr(i, end - i));
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
        i = end;
    }
    return bytes;
}

}  // namespace tsk
