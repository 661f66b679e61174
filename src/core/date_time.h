#pragma once
// Date-times as the program stores them: days since 1899-12-30, local time, the time of day as the fraction.

namespace tsk {

using TDateTime = double;

// The current local time.
TDateTime NowDateTime();

}  // namespace tsk
