/*
 * Splits a line into items separated by the delimiter or by blanks, where every byte up to space
 * counts as blank. A quoted item may hold either and doubles its quote.
 */
#include "core/shell/delimited_text.h"

namespace tsk {
namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, char quote) {
    std::vector<std::string> items;
    const size_t n = text.size();
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        std::string item;
        // Inside quotes, a doubled quote adds one quote and the first single quote ends the item;
        // an unclosed quote runs to the end.
        if (text[i] == quote) {
            for (++i; i < n; ++i) {
                if (text[i] != quote) {
                    item += text[i];
                } else if (i + 1 < n && text[i + 1] == quote) {
                    item += quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            size_t start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != delimiter) ++i;
            item = text.substr(start, i - start);
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            // Only a delimiter that is the very last byte adds an empty item. "a; " gives just
            // "a", because the delimiter there is followed by a blank.
            if (i + 1 == n) items.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return items;
}

}  // namespace tsk
