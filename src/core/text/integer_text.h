#pragma once
// Integers in the program's texts: parameter texts, profile lines, macro arguments, settings files and the
// command line. Every integer the program reads from a text goes through here.
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tsk {

// Whether blanks (space, tab) may stand around the number.
enum class TBlanks { Around, None };

// A decimal integer with an optional sign ("+" or "-"). std::nullopt for anything else, and for a number
// outside [min, max] however many digits it has.
std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min = INT64_MIN, int64_t max = INT64_MAX,
                                    TBlanks blanks = TBlanks::Around);

// As ParseDecimal, and hexadecimal after "0x" or "0X" (a sign goes before it: "-0x10"): the numbers of
// settings files and of the command line.
std::optional<int64_t> ParseInteger(std::string_view text, int64_t min = INT64_MIN, int64_t max = INT64_MAX,
                                    TBlanks blanks = TBlanks::Around);

// A decimal int written exactly: an optional sign and digits, no blanks (macro arguments, editor cells).
std::optional<int> ParseDecimalInt(std::string_view text);
// As ParseDecimalInt, raising TError "'" + text + "' не является целым числом" instead of nullopt.
int DecimalIntOrThrow(std::string_view text);

// True when the text has the shape of a decimal integer (sign, digits, blanks around), however many digits:
// tells a number out of range from text that is no number at all.
bool IsDecimalText(std::string_view text);

}  // namespace tsk
