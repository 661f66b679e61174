#pragma once
// Runs macro files: each line names an action of the main window, run by name through the host. The
// engine's own commands (ForConnection, NextConnection, Repeat, Pause, RepeatLastMacro) are actions too,
// registered by RegisterActions, so they go through the same lookup, busy and enabled rules as the rest.
#include <optional>
#include <string>

#include "core/shell/for_connection.h"
#include "core/shell/macro_context.h"

namespace tsk {

class TActionList;
class TMacroHost;

inline constexpr const char* kMacroCancelledText = "Отмена выполнения макрокоманды";
inline constexpr const char* kNextConnectionErrorText = "Команда: 'NextConnection' ошибка в логике макроса";
inline constexpr const char* kRepeatErrorText = "Команда: 'Repeat' ошибка аргумента";
inline constexpr const char* kMacroAlreadyRunningText = "Макрокоманда уже выполняется";
inline constexpr int kMaxPauseSeconds = 20;

class TMacroEngine {
   public:
    explicit TMacroEngine(TMacroHost& host) : m_host(host) {}
    TMacroEngine(const TMacroEngine&) = delete;
    TMacroEngine& operator=(const TMacroEngine&) = delete;

    // Adds "ForConnection", "NextConnection", "Repeat" (category "Special"), "Pause" ("Service") and
    // "RepeatLastMacro" ("MainAction", Ctrl+L) with handlers calling this engine, which must outlive them.
    // An action of that name already in the list keeps its entry and gets the engine's handler.
    void RegisterActions(TActionList& actions);

    // Runs the file line by line. A missing file does nothing. The host's connection list and selection
    // are put back and the macro-running flag cleared in every case; an error (a wrong line, a failed
    // lookup, an error of an action) then passes to the caller with its text. An action that reports
    // failure ends the macro quietly: it has shown its error already. A macro cannot start while one
    // runs (a macro repeating the last macro would never end): that raises kMacroAlreadyRunningText.
    // True when the macro ran to its end (or there was no file), false when an action failed.
    bool RunMacroFile(const std::string& path);

    // The menu: macro files live in this folder (the current one by default).
    void SetMacroFolder(std::string folder) { m_macroFolder = std::move(folder); }
    // A menu item: remembered for RepeatLastMacro, then its file is run.
    bool RunMenuMacro(const std::string& caption);
    // Runs the last menu macro again; nothing when none was run. Macros run by RunMacroFile directly (the
    // command line) are not remembered.
    bool RepeatLastMacro();
    const std::optional<std::string>& LastMacro() const { return m_lastMacro; }

    const TMacroContext& Context() const { return m_context; }
    bool Running() const { return m_running; }
    // The loop dialog's state, once a ranged ForConnection has run.
    const std::optional<TForConnectionChoice>& ForConnectionChoice() const { return m_choice; }

    // The engine's commands, as their actions run them.
    void ForConnection(const std::string& argument);
    void NextConnection();
    void Repeat(const std::string& argument);
    void Pause(const std::string& argument);

   private:
    bool RunLines();
    void Finish(const std::vector<std::string>& connections, int selected);
    std::vector<std::string> LoopEntries(const std::string& argument);
    void SkipLoopBody();
    std::string MenuMacroPath(const std::string& caption) const;

    TMacroHost& m_host;
    TMacroContext m_context;
    bool m_running = false;
    std::optional<TForConnectionChoice> m_choice;
    std::optional<std::string> m_lastMacro;
    std::string m_macroFolder = ".";
};

}  // namespace tsk
