#pragma once
// Delimited text as the program's lists have always been written: items separated by a delimiter or by
// blanks; an item holding either is enclosed in quotes, with a quote inside doubled.
#include <string>
#include <string_view>
#include <vector>

namespace tsk {

// "a;b c" gives "a", "b", "c"; "\"b c\";d" gives "b c", "d"; "a;" gives "a", "" (an empty last item
// only when the delimiter ends the text). An unclosed quote takes the rest of the text.
std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter = ';', char quote = '"');

}  // namespace tsk
