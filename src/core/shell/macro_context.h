#pragma once
// Where the running macro stands. One per main window; the action handlers read the argument and
// SetNetAdr reads the loop position.
#include <cstdint>
#include <string>
#include <vector>

namespace tsk {

struct TMacroContext {
    std::string argument;            // argument of the line being executed
    std::vector<std::string> lines;  // the macro file, as read
    int lineIndex = 0;               // line being executed
    int16_t loopPosition = -1;       // entry of the ForConnection loop; -1: no loop
    int loopStartLine = -1;          // line of the ForConnection command; -1: no loop
    int pass = 0;                    // passes completed, counted by Repeat

    void Reset() { *this = TMacroContext{}; }
};

}  // namespace tsk
