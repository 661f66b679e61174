#include "ccsim/stop_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"

namespace ccsim {

StopSource::StopSource() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw tsk::TError(std::string("pipe: ") + std::strerror(errno));
    readFd_ = fds[0];
    writeFd_ = fds[1];
}

StopSource::~StopSource() {
    close(readFd_);
    close(writeFd_);
}

void StopSource::Request() noexcept {
    const int savedErrno = errno;  // a signal handler must not disturb the interrupted code's errno
    requested_.store(true);
    const char byte = 1;
    // A full pipe already wakes the reader; nothing to do about a failed write.
    [[maybe_unused]] const ssize_t n = write(writeFd_, &byte, 1);
    errno = savedErrno;
}

}  // namespace ccsim
