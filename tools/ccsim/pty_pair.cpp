/*
 * Opens a pseudo-terminal pair, puts the slave into raw mode, and can point a symbolic link at the
 * slave's path. The constructor owns both descriptors and closes them itself if any later step
 * throws. The destructor removes the link only while it still points at this slave. WriteAll feeds
 * the non-blocking master and waits a bounded time whenever the client stops reading.
 */
#include "ccsim/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "ccsim/sim_time.h"
#include "core/error.h"

namespace ccsim {

PtyPair::PtyPair(const std::string& linkPath) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) ThrowErrno("openpty");
    // Close-on-exec keeps both ends out of any program this process starts; F_SETFD replaces the
    // descriptor flags outright.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Non-blocking master: a full buffer yields EAGAIN for WriteAll to wait on, instead of
    // blocking the whole simulator.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // A throwing constructor runs no destructor, so the catch below has to close both descriptors
    // itself.
    try {
        char name[PATH_MAX];
        if (ptsname_r(master_, name, sizeof name) != 0) ThrowErrno("ptsname");
        slavePath_ = name;

        // A serial port carries bytes untouched until the client says otherwise.
        termios settings{};
        if (tcgetattr(slave_, &settings) != 0) ThrowErrno("tcgetattr " + slavePath_);
        // Raw mode: no echo, no line editing and no character translation until the client sets
        // its own modes.
        cfmakeraw(&settings);
        if (tcsetattr(slave_, TCSANOW, &settings) != 0) ThrowErrno("tcsetattr " + slavePath_);

        if (!linkPath.empty()) {
            struct stat st {};
            // lstat inspects the link itself, not its target. An existing regular file or
            // directory is refused, while any existing link, even a dangling one, is replaced.
            if (lstat(linkPath.c_str(), &st) == 0) {
                if (!S_ISLNK(st.st_mode))
                    throw tsk::TError(linkPath + " exists and is not a symbolic link; not replacing it");
                if (unlink(linkPath.c_str()) != 0) ThrowErrno("unlink " + linkPath);
            }
            if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0) ThrowErrno("symlink " + linkPath);
            linkPath_ = linkPath;
        }
    } catch (...) {
        close(slave_);
        close(master_);
        throw;
    }
}

PtyPair::~PtyPair() {
    if (!linkPath_.empty()) {
        char target[PATH_MAX];
        const ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
        // readlink does not terminate the name, so n bounds the string. A link that now points
        // elsewhere is left in place.
        if (n >= 0 && std::string(target, static_cast<size_t>(n)) == slavePath_) unlink(linkPath_.c_str());
    }
    close(slave_);
    close(master_);
}

size_t PtyPair::WriteAll(const uint8_t* bytes, size_t n, int stopFd) const {
    constexpr int kWriteStallMs = 2000;
    while (n > 0) {
        const ssize_t done = write(master_, bytes, n);
        if (done > 0) {
            bytes += done;
            n -= static_cast<size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && errno == EAGAIN) {
            pollfd fds[2] = {{master_, POLLOUT, 0}, {stopFd, POLLIN, 0}};
            // With a negative stopFd only the master is polled. Timeout, a stop request or an
            // error ends the loop after up to 2 s.
            if (poll(fds, stopFd >= 0 ? 2 : 1, kWriteStallMs) > 0 && fds[1].revents == 0 &&
                (fds[0].revents & POLLOUT))
                continue;
        }
        break;
    }
    // The number of bytes left unwritten: 0 when everything went out.
    return n;
}

}  // namespace ccsim
