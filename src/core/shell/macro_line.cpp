#include "core/shell/macro_line.h"

#include "core/error.h"

namespace tsk {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The line as a message may show it: a password command's argument is masked, so that it does not end up
// in cron mail or a CI log.
std::string ShownLine(const std::string& text) {
    const size_t open = text.find_first_of("()");
    if (open == std::string::npos || !IsPasswordCommand(text.substr(0, open))) return text;
    return text.substr(0, open + 1) + "***";
}

}  // namespace

bool IsPasswordCommand(std::string_view command) { return TrimMacroLine(command) == "NewParol"; }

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
        throw TError("Неправильная команда: " + ShownLine(text));
    result.command = text.substr(0, open);
    result.argument = text.substr(open + 1, close - open - 1);
    return result;
}

}  // namespace tsk
