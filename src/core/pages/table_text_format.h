#pragma once
// What the writer and the reader of the text table file agree on. A table looks like this (CP1251, CR LF):
//   +--+------+
//   |N |Value |
//   +--+------+
//   |1 |abc   |
//   +--+------+
//   (empty line)
#include <string_view>

namespace tsk::table_text {

inline constexpr char kSeparator = '|';
inline constexpr std::string_view kBorderMark = "+--";

// A cell loses blanks and control characters at both ends (Trim of plain_text.h), as earlier versions
// did. A no-break space (0xA0) is text: some configuration keys rely on one to stay unique.

// A border line: rows always hold separators, so a cell text with "+--" in it does not make its row one.
constexpr bool IsBorderLine(std::string_view line) {
    return line.find(kBorderMark) != std::string_view::npos &&
           line.find(kSeparator) == std::string_view::npos;
}

}  // namespace tsk::table_text
