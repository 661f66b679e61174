#pragma once
// Small text helpers used across the core: trimming and ASCII case folding (integers: integer_text.h).
// Everything here works on bytes; CP1251 letters above 0x7F are left alone.
#include <string>
#include <string_view>

namespace tsk {

// Spaces and control characters (every byte up to 0x20): what a trimmed cell or line loses at its ends.
constexpr bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Spaces and control characters removed at both ends.
constexpr std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpaceOrControl(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpaceOrControl(s.back())) s.remove_suffix(1);
    return s;
}

// Only spaces and tabs removed at both ends.
constexpr std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiLowered(std::string_view s);
std::string AsciiUppered(std::string_view s);
// Equal when folded to one case (ASCII letters only).
bool SameTextAscii(std::string_view a, std::string_view b);
bool StartsWithAscii(std::string_view text, std::string_view prefix);

}  // namespace tsk
