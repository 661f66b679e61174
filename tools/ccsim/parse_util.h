#pragma once
// Small text helpers shared by the command line, the fault list and the state file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ccsim {

// A decimal number of at most max; nullopt for anything else (sign, blanks, overflow, empty).
std::optional<uint32_t> ParseUnsigned(std::string_view text, uint32_t max);

// "05 03 14": upper-case hex bytes separated by single spaces.
std::string FormatHex(const uint8_t* bytes, size_t n);
inline std::string FormatHex(const std::vector<uint8_t>& bytes) { return FormatHex(bytes.data(), bytes.size()); }

// Hex bytes of two digits each, separated by blanks; nullopt when any word is not one byte.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text);

// text without leading and trailing blanks (spaces, tabs, CR).
std::string_view Trim(std::string_view text);

}  // namespace ccsim
