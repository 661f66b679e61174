/*
 * Checks how ParseMacroLine sorts a line into empty, comment or command and splits off the name
 * and argument. It also checks that a line with unpaired parentheses throws TError naming the
 * trimmed line, with the password command's argument masked. Each table case runs under
 * SCOPED_TRACE so a failure names its input.
 */
#include "core/shell/macro_line.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace tsk {
namespace {

using TKind = TMacroLine::TKind;

// Control bytes such as \x01 count as blanks, a single "/" does not start a comment, and text
// after the closing parenthesis is dropped.
TEST(MacroLineTest, SplitsCommandAndArgument) {
    struct TCase {
        std::string line;
        TKind kind;
        std::string command, argument;
    } cases[] = {
        {"", TKind::Empty, "", ""},
        {" \t\r\x01 ", TKind::Empty, "", ""},
        {"  // Read", TKind::Comment, "", ""},
        {"\tRead\r", TKind::Command, "Read", ""},
        {"Pause()", TKind::Command, "Pause", ""},
        // The argument keeps its blanks; the first "(" and the last ")" enclose it.
        {"SaveToFile( отчёт 1.txt )", TKind::Command, "SaveToFile", " отчёт 1.txt "},
        {"ForConnection(\"Щит %d=RS485[%d](3,19200)\";1;3)  ", TKind::Command, "ForConnection",
         "\"Щит %d=RS485[%d](3,19200)\";1;3"},
        {"Read(a) tail", TKind::Command, "Read", "a"},
        // A blank before "(" stays in the name, so the lookup fails loudly instead of guessing.
        {"Read (x)", TKind::Command, "Read ", "x"},
        {"/ Read", TKind::Command, "/ Read", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TMacroLine parsed = ParseMacroLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.command, c.command);
        EXPECT_EQ(parsed.argument, c.argument);
    }
}

TEST(MacroLineTest, UnpairedParenthesisNamesTheTrimmedLine) {
    // Each line has an unmatched "(" or a ")" before any "(", so ParseMacroLine must throw;
    // ADD_FAILURE records a return instead.
    for (std::string line : {"  SaveToFile(a.txt ", "Read)", "Read)x("}) {
        SCOPED_TRACE(line);
        try {
            ParseMacroLine(line);
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), "Неправильная команда: " + TrimMacroLine(line));
        }
    }
}

// The expected text keeps the trimmed line up to the first parenthesis of either kind and puts ***
// after it, so the password never reaches the message.
TEST(MacroLineTest, PasswordCommandArgumentNeverShows) {
    struct TCase {
        std::string line, shown;
    } cases[] = {
        {"NewParol(Nw5Jr8Tb", "NewParol(***"},
        {" NewParol (Nw5Jr8Tb", "NewParol (***"},
        {"NewParol)Nw5Jr8Tb(", "NewParol)***"},
    };
    for (const auto& c : cases) {
        try {
            ParseMacroLine(c.line);
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), "Неправильная команда: " + c.shown);
        }
    }
}

}  // namespace
}  // namespace tsk
