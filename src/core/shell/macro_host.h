#pragma once
// What the macro engine needs from the main window. The gui's main window implements it; the batch mode
// and the tests implement it without a screen.
#include <string>
#include <vector>

namespace tsk {

struct TForConnectionChoice;

class TMacroHost {
   public:
    virtual ~TMacroHost() = default;

    // Runs the window's action of that name with the argument (TActionList::ExecuteActionByName): raises
    // "Команда " + name + " не найдена !" for an unknown name; false when the action failed.
    virtual bool ExecuteActionByName(const std::string& name, const std::string& argument) = 0;

    // The connection list: profile lines in the order shown. The engine replaces it for a loop and puts
    // the user's list back afterwards; none of this is a user's choice, so none of it is saved (neither
    // "connection.cfg" nor the stored selection). The list keeps the order it is given: a loop visits its
    // entries in the order it generated them.
    virtual std::vector<std::string> Connections() const = 0;
    virtual void ReplaceConnections(const std::vector<std::string>& entries) = 0;
    virtual int SelectedConnection() const = 0;  // -1: none
    // An index outside the list selects nothing.
    virtual void SelectConnection(int index) = 0;

    // Shows the loop dialog modally over the choice (title, "От", "До", the numbers with their checks),
    // leaving the user's changes in it. False when the user cancelled or closed it.
    virtual bool ShowForConnectionDialog(TForConnectionChoice& choice) = 0;

    // "common"/"forconnection_request" of the settings file: whether a ranged loop asks first.
    virtual bool ForConnectionRequest() const;

    // Pause: let the window handle what is pending, then wait (the window does not respond meanwhile).
    virtual void ProcessEvents() = 0;
    virtual void WaitSeconds(int seconds) = 0;

    // Set for the whole run of a macro file; pages skip their confirmations while it is set.
    virtual void SetMacroRunning(bool running) = 0;
};

// The settings file's "common"/"forconnection_request" (default false), read at each call.
bool ReadForConnectionRequest();

}  // namespace tsk
