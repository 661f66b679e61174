/*
 * Parses the whole text as a base-10 int with from_chars, which alone refuses a leading '+'. The
 * throwing form wraps the parse with the user message.
 */
#include "core/shell/decimal_text.h"

#include <charconv>
#include <string>

#include "core/error.h"

namespace tsk {

std::optional<int> ParseDecimalInt(std::string_view text) {
    // from_chars takes no "+", so a leading plus is stripped here.
    bool plus = text.starts_with('+');
    if (plus) text.remove_prefix(1);
    // Without this, "+-5" would parse as -5 once the plus was removed.
    if (plus && text.starts_with('-')) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Trailing characters such as "12a", an empty text, or a value outside int all give nullopt.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int DecimalIntOrThrow(std::string_view text) {
    if (auto value = ParseDecimalInt(text)) return *value;
    throw TError("'" + std::string(text) + "' не является целым числом");
}

}  // namespace tsk
