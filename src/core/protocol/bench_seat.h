#pragma once
// Selecting a test-bench seat in the bench's control program, for profiles named "CLOU_<seat>".
#include <string>

#include "core/connection/bench_control.h"

namespace tsk {

// True for a name longer than "CLOU_" that begins with it.
bool NamesBenchSeat(const std::string& profileName);

// Asks the control program (its window title and time-out from section "common" of the settings file:
// "clou_title", "clou_timeout" in seconds) to put the seat of the name on line. Raises TError with the
// program's refusal, when no program runs, or when the name's seat is not a decimal number.
void SelectBenchSeat(const std::string& profileName, const std::string& settingsFile, TBenchControl& control);

}  // namespace tsk
