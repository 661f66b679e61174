#pragma once
// One line of a macro file: blank, a "//" comment, or a command with an optional argument in parentheses.
#include <string>
#include <string_view>

namespace tsk {

struct TMacroLine {
    enum class TKind { Empty, Comment, Command };
    TKind kind = TKind::Empty;
    std::string command;   // the text before "(" as it stands, a trailing blank included
    std::string argument;  // the text between the first "(" and the last ")", blanks included
};

// Drops leading and trailing blanks and control characters (bytes up to 0x20).
std::string TrimMacroLine(std::string_view line);

// True for the commands whose argument is a password (NewParol): no message or trace shows it.
bool IsPasswordCommand(std::string_view command);

// Raises TError "Неправильная команда: " + the trimmed line when the parentheses do not pair up; a password
// command's argument shows as "***".
TMacroLine ParseMacroLine(std::string_view line);

}  // namespace tsk
