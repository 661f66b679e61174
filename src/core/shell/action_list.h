#pragma once
// The main window's commands as named actions. Menus, buttons, shortcuts and macros all run the same
// handlers through this list; the gui mirrors each action onto a widget action.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace tsk {

class TAction;
using TActionHandler = std::function<void(TAction& action)>;

class TAction {
   public:
    std::string name;  // what macros and pages look the action up by (exact, case-sensitive)
    std::string category;
    std::string caption;
    std::string hint;      // "short | long"
    std::string shortcut;  // as shown in menus, e.g. "Ctrl+L"
    bool visible = true;   // hidden actions still run by name
    bool enabled = true;
    int result = 0;  // 0 success; a handler sets -1 after it has shown its error
    TActionHandler handler;

    // What the running handler was invoked by: by name (a macro or a page service, no triggering
    // control) or by a menu, button or shortcut. Handlers take their argument only from a macro call.
    bool FromMacro() const { return m_fromMacro; }
    const std::string& Argument() const { return m_argument; }

   private:
    friend class TActionList;
    bool m_fromMacro = false;
    std::string m_argument;
};

class TActionList {
   public:
    // Raises std::logic_error for a name already in the list: a second action could never be reached.
    TAction& Add(TAction action);

    // The first action of that name (exact, case-sensitive), or nullptr.
    TAction* Find(std::string_view name);
    const TAction* Find(std::string_view name) const;
    std::deque<TAction>& Actions() { return m_actions; }
    const std::deque<TAction>& Actions() const { return m_actions; }

    // Set while a page operation or a connect/disconnect runs: whatever is triggered meanwhile is
    // swallowed and reported as done.
    void SetBusy(bool busy) { m_busy = busy; }
    bool Busy() const { return m_busy; }

    // Runs the action as a macro command. Raises TError "Команда " + name + " не найдена !" when there is
    // none. True when the result stayed 0; a disabled action and a busy list count as success without
    // running. Exceptions of the handler pass through.
    bool ExecuteActionByName(const std::string& name, const std::string& argument);

    // Runs the action for a menu, button or shortcut, under the same rules.
    bool Trigger(TAction& action);

   private:
    bool Execute(TAction& action, bool fromMacro, const std::string& argument);

    std::deque<TAction> m_actions;  // a deque keeps references valid as actions are added
    bool m_busy = false;
};

}  // namespace tsk
