/*
 * Answers seat-selection requests on a Unix stream socket named after a window title, one
 * connection at a time. The constructor makes the socket folder and binds, replacing any stale
 * socket file. Run polls the listener together with the stop source's descriptor and hands each
 * accepted client to Serve. Serve reads one line, counts it and replies as the configured
 * ControlAnswer says. The destructor closes the listener and removes the socket file.
 */
#include "ccsim/bench_control.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "ccsim/sim_time.h"
#include "ccsim/stop_source.h"
#include "core/connection/bench_control.h"
#include "core/error.h"

namespace ccsim {
namespace {

// Serve stops reading once at least this many bytes have arrived, even without a newline; it is
// also the size of each receive chunk.
constexpr size_t kMaxRequest = 128;

}  // namespace

ControlAnswer ParseControlAnswer(std::string_view text) {
    if (text == "correct") return ControlAnswer::Correct;
    if (text == "wrong-seat") return ControlAnswer::WrongSeat;
    if (text == "error") return ControlAnswer::Error;
    if (text == "not-open") return ControlAnswer::NotOpen;
    if (text == "unknown") return ControlAnswer::Unknown;
    if (text == "hang") return ControlAnswer::Hang;
    throw std::invalid_argument("unknown control answer \"" + std::string(text) + "\"");
}

BenchControl::BenchControl(std::string title, ControlAnswer answer, std::ostream* log)
    : title_(std::move(title)), answer_(answer), log_(log), path_(tsk::BenchSocketPath(title_)) {
    const std::string folder = tsk::BenchSocketFolder();
    // An existing folder is reused as it is, so its mode is not changed to 0700.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno("mkdir " + folder);
    sockaddr_un address{};
    // sun_path must also hold the terminating NUL copied below, hence >= rather than >.
    if (path_.size() >= sizeof address.sun_path) throw tsk::TError("socket path too long: " + path_);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) ThrowErrno("socket");
    // Binding fails on an existing path, so an old socket file has to go first.
    unlink(path_.c_str());  // a socket left by a program that died
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
        close(listener_);
        ThrowErrno("listen " + path_);
    }
}

BenchControl::~BenchControl() {
    close(listener_);
    unlink(path_.c_str());
}

void BenchControl::Run(const StopSource& stop) {
    while (!stop.Requested()) {
        // Watching the stop descriptor lets a stop request wake a poll that otherwise waits
        // without a timeout.
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        if (fds[1].revents != 0) break;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept just goes back to polling.
        if (client < 0) continue;
        // Clients are served one after another, so a hanging client holds up later ones until it
        // closes or a stop is requested.
        Serve(client, stop);
        close(client);
    }
}

void BenchControl::Serve(int client, const StopSource& stop) {
    std::string request;
    // Bytes after the first newline may be read along with the line; sscanf stops before them.
    while (request.find('\n') == std::string::npos && request.size() < kMaxRequest) {
        pollfd fds[2] = {{client, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || fds[1].revents != 0) return;
        char chunk[kMaxRequest];
        const ssize_t n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) {
            if (request.empty()) return;  // a look whether we are running
            // A peer that closes after a partial line still has that partial text parsed.
            break;
        }
        request.append(chunk, static_cast<size_t>(n));
    }
    int seat = 0;
    unsigned timeoutMs = 0;
    // Both fields must parse: "SELECT 3 5000\n" gives seat 3 and timeout 5000; anything else is
    // logged and the connection closed without an answer.
    if (std::sscanf(request.c_str(), "SELECT %d %u", &seat, &timeoutMs) != 2) {
        if (log_) *log_ << "   control: bad request " << request;
        return;
    }
    // Only well-formed requests update the atomic counters that tests read from other threads.
    lastSeat_ = seat;
    requests_++;
    if (log_) *log_ << "   control \"" << title_ << "\": seat " << seat << "\n";
    // Correct echoes the seat: "SELECT 5 ..." is answered "5\n", while WrongSeat would answer
    // "-1\n".
    int answer = seat;
    switch (answer_) {
        case ControlAnswer::Correct: break;
        case ControlAnswer::WrongSeat: answer = -1; break;
        case ControlAnswer::Error: answer = -2; break;
        case ControlAnswer::NotOpen: answer = 0; break;
        case ControlAnswer::Unknown: answer = 7; break;
        case ControlAnswer::Hang: {
            // Busy for good: keep the caller waiting until it gives up and closes.
            pollfd fds[2] = {{client, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
            while (poll(fds, 2, -1) > 0 && fds[1].revents == 0) {
                char scrap[64];
                if (recv(client, scrap, sizeof scrap, 0) <= 0) break;
            }
            return;
        }
    }
    const std::string line = std::to_string(answer) + "\n";
    // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE here; a failed send is
    // ignored.
    send(client, line.data(), line.size(), MSG_NOSIGNAL);
}

}  // namespace ccsim
