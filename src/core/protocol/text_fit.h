#pragma once
// Fixed-width text fields (passwords, identity strings), counted the way the device counts them.
#include <cstddef>
#include <string>
#include <string_view>

namespace tsk {

// The first width characters of text, or text padded with spaces to width characters. Text is UTF-8;
// a character is what becomes one CP1251 byte on the wire, so a Cyrillic letter counts once and the text
// is never cut inside one. A malformed piece counts as one character, as it becomes one '?' there.
std::string FitText(std::string_view text, size_t width);

}  // namespace tsk
