#pragma once
// Macro arguments taken as decimal numbers.
#include <optional>
#include <string_view>

namespace tsk {

// An optional sign and decimal digits, nothing else (no blanks); std::nullopt when that is not the text
// or the number does not fit an int.
std::optional<int> ParseDecimalInt(std::string_view text);

// As ParseDecimalInt, raising TError "'" + text + "' не является целым числом" instead of nullopt.
int DecimalIntOrThrow(std::string_view text);

}  // namespace tsk
