#include "core/shell/macro_line.h"

#include "core/error.h"

namespace tsk {
namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimMacroLine(std::string_view line) {
    size_t begin = 0, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    return std::string(line.substr(begin, end - begin));
}

TMacroLine ParseMacroLine(std::string_view line) {
    TMacroLine result;
    std::string text = TrimMacroLine(line);
    if (text.empty()) return result;
    if (text.starts_with("//")) {
        result.kind = TMacroLine::TKind::Comment;
        return result;
    }
    result.kind = TMacroLine::TKind::Command;
    size_t open = text.find('(');
    size_t close = text.rfind(')');
    if (open == std::string::npos && close == std::string::npos) {
        result.command = std::move(text);
        return result;
    }
    // A ")" standing before the first "(" pairs with nothing either.
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw TError("Неправильная команда: " + text);
    result.command = text.substr(0, open);
    result.argument = text.substr(open + 1, close - open - 1);
    return result;
}

}  // namespace tsk
