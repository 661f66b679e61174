#pragma once
// Small text helpers shared by the command line, the fault list and the state file (hex bytes: core/hex.h).
#include <cstdint>
#include <optional>
#include <string_view>

namespace ccsim {

// A decimal number of at most max; nullopt for anything else (sign, blanks, overflow, empty).
std::optional<uint32_t> ParseUnsigned(std::string_view text, uint32_t max);

// text without leading and trailing blanks (spaces, tabs, CR).
std::string_view Trim(std::string_view text);

}  // namespace ccsim
