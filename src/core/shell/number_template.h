#pragma once
// ForConnection's profile-line template: every "%d" takes the loop number. The template is the user's
// text, so it is never handed to printf: this formatter knows "%d" with the usual flags ("-", "+", " ",
// "0"), width and precision, and "%%", and refuses everything else.
#include <optional>
#include <string>
#include <string_view>

namespace tsk {

// Largest width or precision accepted; a profile line has no use for more.
inline constexpr int kMaxTemplateWidth = 255;

// std::nullopt for any other conversion ("%s", "%n", "%x", "%ld", "%*d", a lone "%" ...).
std::optional<std::string> FormatNumberTemplate(std::string_view pattern, int value);

}  // namespace tsk
