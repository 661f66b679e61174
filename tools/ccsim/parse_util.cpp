#include "ccsim/parse_util.h"

#include <charconv>

namespace ccsim {

std::optional<uint32_t> ParseUnsigned(std::string_view text, uint32_t max) {
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (err != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::string FormatHex(const uint8_t* bytes, size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += ' ';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos == text.size()) return bytes;
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        const std::string_view word = text.substr(pos, end - pos);
        uint8_t value = 0;
        const auto [last, err] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        if (word.size() != 2 || err != std::errc() || last != word.data() + word.size()) return std::nullopt;
        bytes.push_back(value);
        pos = end;
    }
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace ccsim
