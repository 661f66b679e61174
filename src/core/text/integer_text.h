#pragma once
// Decimal integers in the program's texts: parameter texts, profile lines, macro arguments.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tsk {

// A decimal integer with an optional sign ("+" or "-"); blanks (space, tab) around it are allowed.
// std::nullopt for anything else, and for a number outside [min, max].
std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min = INT64_MIN, int64_t max = INT64_MAX);

// True when the text has the shape of a decimal integer (sign, digits, blanks around), however many digits:
// tells a number out of range from text that is no number at all.
bool IsDecimalText(std::string_view text);

}  // namespace tsk
