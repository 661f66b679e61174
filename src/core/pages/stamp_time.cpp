#include "core/pages/stamp_time.h"

#include <cstdio>

#include "core/protocol/device_date_time.h"

namespace tsk {

std::string FormatStampTime(TDateTime time) {
    const TDateTimeParts p = SplitDateTime(time);
    // The last two digits of the year, never a minus sign or a third digit.
    const int year = ((p.year % 100) + 100) % 100;
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", p.day, p.month, year, p.hour, p.minute);
    return text;
}

}  // namespace tsk
