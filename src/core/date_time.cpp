#include "core/date_time.h"

#include <sys/time.h>

#include <ctime>

namespace tsk {

TDateTime NowDateTime() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    const std::time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &local);
    // Local seconds since the epoch: the UTC seconds shifted by the zone offset in force.
    const double localSeconds = static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff) +
                                static_cast<double>(tv.tv_usec) / 1e6;
    constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
    return kUnixEpochDays + localSeconds / 86400.0;
}

}  // namespace tsk
