#pragma once
// Monotonic time and stoppable waits shared by the simulator's lines.
#include <cstdint>
#include <string>

#include "ccsim/stop_source.h"

namespace ccsim {

inline constexpr int64_t kNsPerMs = 1000000;

int64_t NowNs();

// Sleeps until the monotonic time ns; false when a stop was requested before the time came.
bool SleepUntil(int64_t ns, const StopSource& stop);

// Raises tsk::TError with what and the text of errno.
[[noreturn]] void ThrowErrno(const std::string& what);

}  // namespace ccsim
