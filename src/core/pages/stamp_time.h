#pragma once
// The time stamp of saved and printed tables.
#include <string>

#include "core/date_time.h"

namespace tsk {

// "dd-mm-yy hh:nn": day, month, two-digit year, hours, minutes (seconds are dropped, not rounded).
std::string FormatStampTime(TDateTime time);

}  // namespace tsk
