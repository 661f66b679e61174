#include "core/shell/action_list.h"

#include <stdexcept>
#include <utility>

#include "core/error.h"

namespace tsk {

TAction& TActionList::Add(TAction action) {
    if (Find(action.name)) throw std::logic_error("action added twice: " + action.name);
    return m_actions.emplace_back(std::move(action));
}

TAction* TActionList::Find(std::string_view name) {
    for (auto& action : m_actions)
        if (action.name == name) return &action;
    return nullptr;
}

const TAction* TActionList::Find(std::string_view name) const {
    return const_cast<TActionList*>(this)->Find(name);
}

bool TActionList::ExecuteActionByName(const std::string& name, const std::string& argument) {
    TAction* action = Find(name);
    if (!action) throw TError("Команда " + name + " не найдена !");
    return Execute(*action, true, argument);
}

bool TActionList::Trigger(TAction& action) { return Execute(action, false, {}); }

bool TActionList::Execute(TAction& action, bool fromMacro, const std::string& argument) {
    if (m_busy || !action.enabled) return true;
    action.result = 0;
    if (!action.handler) return true;
    // A handler may run another action, or itself (a macro repeating the last macro): each call sees
    // its own invocation, and the outer one gets its own back afterwards.
    struct TInvocation {
        TAction& action;
        bool fromMacro;
        std::string argument;
        ~TInvocation() {
            action.m_fromMacro = fromMacro;
            action.m_argument = std::move(argument);
        }
    } saved{action, action.m_fromMacro, action.m_argument};
    action.m_fromMacro = fromMacro;
    action.m_argument = argument;
    action.handler(action);
    return action.result == 0;
}

}  // namespace tsk
