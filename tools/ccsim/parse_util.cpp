/*
 * Two text helpers: ParseUnsigned reads a whole bounded decimal number, and Trim strips spaces,
 * tabs and CRs from both ends.
 */
#include "ccsim/parse_util.h"

#include <charconv>

namespace ccsim {

std::optional<uint32_t> ParseUnsigned(std::string_view text, uint32_t max) {
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    // from_chars accepts no sign or leading blank, and it reports values beyond uint32_t as an
    // error.
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The end check rejects trailing text such as "12a"; for example, ParseUnsigned("256", 255)
    // also gives nullopt.
    if (err != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace ccsim
