#include "ccsim/sim_time.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/error.h"

namespace ccsim {

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool SleepUntil(int64_t ns, const StopSource& stop) {
    for (;;) {
        if (stop.Requested()) return false;
        const int64_t left = ns - NowNs();
        if (left <= 0) return true;
        // ppoll on the stop descriptor: as precise as a timed sleep, and a stop ends it at once.
        pollfd fd{stop.Fd(), POLLIN, 0};
        const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        ppoll(&fd, 1, &ts, nullptr);
    }
}

void ThrowErrno(const std::string& what) { throw tsk::TError(what + ": " + std::strerror(errno)); }

}  // namespace ccsim
