/*
 * Runs a macro file line by line through the host, and supplies the macro-only actions that steer
 * the run: ForConnection, NextConnection, Repeat, Pause and RepeatLastMacro. RunMacroFile saves
 * the host's connection list and selection, and Finish restores them even when an exception
 * leaves. The handlers change m_context while RunLines loops. A jump sets lineIndex to the line
 * before the one meant to run next, because RunLines then steps one line on. Only one macro runs
 * at a time.
 */
#include "core/shell/macro_engine.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "core/shell/action_list.h"
#include "core/text/integer_text.h"
#include "core/shell/macro_host.h"
#include "core/shell/macro_line.h"
#include "core/shell/macro_menu.h"
#include "core/text/text_file.h"

namespace tsk {
namespace {

bool IsNextConnectionLine(const std::string& line) {
    try {
        TMacroLine parsed = ParseMacroLine(line);
        return parsed.kind == TMacroLine::TKind::Command && parsed.command == "NextConnection";
    } catch (const TError&) {
        return false;  // a wrong line is reported when it is run, not while looking past it
    }
}

void CheckNotRunning(bool running) {
    if (running) throw TError(kMacroAlreadyRunningText);
}

}  // namespace

void TMacroEngine::RegisterActions(TActionList& actions) {
    auto add = [&](const char* name, const char* category, const char* caption, const char* shortcut,
                   TActionHandler handler) {
        TAction action;
        action.name = name;
        action.category = category;
        action.caption = caption;
        action.shortcut = shortcut;
        action.handler = std::move(handler);
        // A window that lists the command already (with its own caption and place) gets the handler only.
        if (TAction* existing = actions.Find(name)) {
            existing->handler = std::move(action.handler);
            return;
        }
        actions.Add(std::move(action));
    };
    // The handlers capture this, so the engine must live as long as these actions can run.
    add("RepeatLastMacro", "MainAction", "Повторить последнюю макрокоманду", "Ctrl+L",
        [this](TAction&) { RepeatLastMacro(); });
    add("Pause", "Service", "Pause", "", [this](TAction& a) { Pause(a.Argument()); });
    add("ForConnection", "Special", "ForConnection", "", [this](TAction& a) { ForConnection(a.Argument()); });
    add("NextConnection", "Special", "NextConnection", "", [this](TAction&) { NextConnection(); });
    add("Repeat", "Special", "Repeat", "", [this](TAction& a) { Repeat(a.Argument()); });
}

bool TMacroEngine::RunMacroFile(const std::string& path) {
    // Checked before Reset, so a nested run started from inside a macro leaves the running macro's
    // context intact.
    CheckNotRunning(m_running);
    m_context.Reset();
    std::error_code ec;
    // A missing path, or one that is not a regular file, counts as success with nothing run.
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    std::vector<std::string> lines = ReadTextFileLines(path);

    // Saved so that loops which replace the host's list leave the user's list and selection as
    // they were.
    const std::vector<std::string> savedConnections = m_host.Connections();
    const int savedSelection = m_host.SelectedConnection();
    m_context.lines = std::move(lines);
    m_running = true;
    bool completed = false;
    try {
        m_host.SetMacroRunning(true);
        completed = RunLines();
    } catch (...) {
        Finish(savedConnections, savedSelection);
        throw;
    }
    Finish(savedConnections, savedSelection);
    return completed;
}

bool TMacroEngine::RunLines() {
    m_context.lineIndex = 0;
    while (m_context.lineIndex < static_cast<int>(m_context.lines.size())) {
        TMacroLine line = ParseMacroLine(m_context.lines[static_cast<size_t>(m_context.lineIndex)]);
        if (line.kind == TMacroLine::TKind::Command) {
            m_context.argument = line.argument;
            // A failing action stops the macro and returns false; an exception from it passes up
            // through RunMacroFile after Finish.
            if (!m_host.ExecuteActionByName(line.command, line.argument)) return false;
        }
        // This step comes after every action, so a handler that moved lineIndex continues one line
        // after its target.
        ++m_context.lineIndex;
    }
    return true;
}

void TMacroEngine::Finish(const std::vector<std::string>& connections, int selected) {
    m_running = false;
    m_host.SetMacroRunning(false);
    m_host.ReplaceConnections(connections);
    m_host.SelectConnection(selected);
}

std::string TMacroEngine::MenuMacroPath(const std::string& caption) const {
    return (std::filesystem::path(m_macroFolder) / MacroFileForCaption(caption)).string();
}

bool TMacroEngine::RunMenuMacro(const std::string& caption) {
    CheckNotRunning(m_running);
    // Remembered before the run, so a macro that fails or has no file can still be repeated.
    m_lastMacro = caption;
    return RunMacroFile(MenuMacroPath(caption));
}

// With no macro run yet, repeating does nothing and reports success.
bool TMacroEngine::RepeatLastMacro() { return !m_lastMacro || RunMacroFile(MenuMacroPath(*m_lastMacro)); }

std::vector<std::string> TMacroEngine::LoopEntries(const std::string& argument) {
    TForConnectionArgument parsed = ParseForConnectionArgument(argument);
    if (!parsed.ranged) return {parsed.pattern};

    const bool request = m_host.ForConnectionRequest();
    if (!m_choice) m_choice.emplace();
    // The dialog keeps a user's last choices for as long as the macros give it the same argument.
    if (m_choice->title != argument) {
        m_choice->title = argument;
        m_choice->from = parsed.from;
        m_choice->to = parsed.to;
        // A new argument resets "От" and "До" and checks every number.
        m_choice->Fill();
    }
    std::vector<int> numbers;
    if (request) {
        // Asked once; the passes of Repeat after the first run with the same choices.
        if (m_context.pass == 0 && !m_host.ShowForConnectionDialog(*m_choice))
            throw TError(kMacroCancelledText);
        auto chosen = m_choice->ChosenNumbers();
        // More than 256 numbers between the dialog's from and to refuses the argument.
        if (!chosen) ThrowForConnectionArgumentError(argument);
        numbers = std::move(*chosen);
    } else {
        // Without the dialog, every number runs ascending, since parsing already refused to <
        // from.
        for (int number = parsed.from; number <= parsed.to; ++number) numbers.push_back(number);
    }
    return ForConnectionEntries(parsed.pattern, numbers, argument);
}

void TMacroEngine::ForConnection(const std::string& argument) {
    // An empty argument loops over the connection list as it stands.
    if (!argument.empty()) m_host.ReplaceConnections(LoopEntries(argument));
    m_context.loopPosition = 0;
    m_host.SelectConnection(0);
    // NextConnection sends lineIndex back to this line, and RunLines' step then starts the body on
    // the next one.
    m_context.loopStartLine = m_context.lineIndex;
    if (m_host.Connections().empty()) SkipLoopBody();
}

// A loop over no entries (every number unchecked in the dialog) runs its body not at all: without this
// the body would run once with nothing selected.
void TMacroEngine::SkipLoopBody() {
    const int count = static_cast<int>(m_context.lines.size());
    int line = m_context.lineIndex + 1;
    while (line < count && !IsNextConnectionLine(m_context.lines[static_cast<size_t>(line)])) ++line;
    m_context.lineIndex = line;  // the NextConnection line, or past the end
}

void TMacroEngine::NextConnection() {
    // Raised for a NextConnection with no ForConnection before it, including one reached after
    // Repeat has reset the context.
    if (m_context.loopPosition == -1 || m_context.loopStartLine == -1) throw TError(kNextConnectionErrorText);
    const int next = m_context.loopPosition + 1;
    // The position stops at INT16_MAX instead of wrapping, and the loop ends there.
    m_context.loopPosition = static_cast<int16_t>(next > INT16_MAX ? INT16_MAX : next);
    // Past the last entry nothing jumps, so execution goes on below the loop. With 3 entries,
    // positions 0, 1 and 2 run the body, and next = 3 falls through.
    if (next <= INT16_MAX && next < static_cast<int>(m_host.Connections().size())) {
        m_context.lineIndex = m_context.loopStartLine;
        m_host.SelectConnection(next);
    }
}

// The count is the total number of passes. With "3", pass goes 0 to 1 to 2, jumping back each
// time, and reaches 3 to return. A count of 1 or a negative one returns at once.
void TMacroEngine::Repeat(const std::string& argument) {
    int pass = m_context.pass;
    int count = 0;
    if (!argument.empty()) {
        auto parsed = ParseDecimalInt(argument);
        if (!parsed) throw TError(kRepeatErrorText);
        count = *parsed;
    }
    // Setting pass to 1 rather than counting never overflows, and it keeps LoopEntries from asking
    // the dialog again.
    if (count == 0) {
        pass = 1;  // for ever: until an action fails, an error or a cancelled dialog
    } else if (++pass >= count) {
        return;
    }
    // Start over: the loop is cleared, the lines stay, the connection list stays as it is now.
    std::vector<std::string> lines = std::move(m_context.lines);
    m_context.Reset();
    m_context.lines = std::move(lines);
    m_context.pass = pass;
    m_context.lineIndex = -1;
}

void TMacroEngine::Pause(const std::string& argument) {
    // No argument means one second; text that does not parse gives 0, and the pause is skipped.
    const int seconds = argument.empty() ? 1 : ParseDecimalInt(argument).value_or(0);
    // Outside 1..kMaxPauseSeconds, nothing is waited.
    if (seconds < 1 || seconds > kMaxPauseSeconds) return;
    m_host.ProcessEvents();
    m_host.WaitSeconds(seconds);
}

}  // namespace tsk
