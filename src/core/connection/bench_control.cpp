/*
 * Talks to a bench control program over one Unix stream socket per window title. ConnectTo builds
 * the socket address, FindWindow treats a successful connect as the window being present, and
 * SendSeatRequest sends one SELECT line and reads one answer line within the time-out while
 * watching for a user cancel. Both entry points reject titles containing a slash before touching
 * the file system.
 */
#include "core/connection/bench_control.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/connection/tcp_socket.h"
#include "core/error.h"
#include "core/text/integer_text.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

using Ms = std::chrono::milliseconds;

// Caps the answer: reading stops once a line end has arrived or more than this many bytes have
// gathered, so a program that never sends a newline cannot grow the buffer without end.
constexpr size_t kMaxAnswerLine = 64;

// Connects to the title's socket; an invalid descriptor when there is none or nobody listens. A socket
// path longer than sockaddr_un holds is reached through its folder's descriptor.
TUniqueFd ConnectTo(const std::string& title) {
    TUniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return {};
    std::string path = BenchSocketPath(title);
    TUniqueFd folder;
    sockaddr_un address{};
    // sun_path has a fixed size. For a longer path the folder is opened with O_PATH, and the
    // socket is reached through the shorter /proc/self/fd/N/ path that resolves through that
    // descriptor. The folder descriptor stays open as a local until connect has run.
    if (path.size() >= sizeof address.sun_path) {
        folder = TUniqueFd(open(BenchSocketFolder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.Valid()) return {};
        path = "/proc/self/fd/" + std::to_string(folder.Get()) + "/" + title + ".sock";
        if (path.size() >= sizeof address.sun_path) return {};
    }
    address.sun_family = AF_UNIX;
    // Copies the terminator too; the length checks above leave room for it.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

}  // namespace

std::string BenchSocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty XDG_RUNTIME_DIR counts as unset; the fallback folder name carries the user id, so
    // each user gets a folder of their own.
    if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/tsk550-bench";
    return "/tmp/tsk550-bench-" + std::to_string(getuid());
}

std::string BenchSocketPath(const std::string& title) { return BenchSocketFolder() + "/" + title + ".sock"; }

bool TLocalBenchControl::FindWindow(const std::string& title) {
    // A title with "/" would name another folder; no window can have it here.
    if (title.find('/') != std::string::npos) return false;
    return ConnectTo(title).Valid();
}

int TLocalBenchControl::SendSeatRequest(const std::string& title, int seat, unsigned timeoutMs) {
    if (title.find('/') != std::string::npos) return -1;
    const TUniqueFd fd = ConnectTo(title);
    if (!fd.Valid()) return -1;
    // One deadline covers the whole exchange, so every wait below gets only what remains of
    // timeoutMs rather than a fresh time-out per chunk.
    const auto deadline = SteadyClock::now() + Ms(timeoutMs);
    // Example: seat 3 with 5000 ms gives "SELECT 3 5000\n".
    const std::string request = "SELECT " + std::to_string(seat) + " " + std::to_string(timeoutMs) + "\n";
    // MSG_NOSIGNAL turns a peer that already closed into a failed send rather than SIGPIPE; a
    // partial send also counts as failure.
    if (send(fd.Get(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return -1;
    std::string line;
    for (;;) {
        const WaitResult ready = WaitFd(fd.Get(), POLLIN, deadline);
        if (ready == WaitResult::Aborted) throw TUserAbort();
        if (ready == WaitResult::TimedOut) return -1;
        char chunk[kMaxAnswerLine];
        const ssize_t n = recv(fd.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;  // the program closed the connection: what came is the answer
        line.append(chunk, static_cast<size_t>(n));
        if (line.find('\n') != std::string::npos || line.size() > kMaxAnswerLine) break;
    }
    const size_t end = line.find('\n');
    if (end != std::string::npos) line.resize(end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A connection closed without an answer, or a bare newline, is a failed call (-1). Text that
    // is not a 32-bit decimal gives kBenchAnswerUnreadable, so "ok" yields -1000000 while "-1"
    // yields -1.
    if (line.empty()) return -1;
    const std::optional<int64_t> value = ParseDecimal(line, INT32_MIN, INT32_MAX);
    return value ? static_cast<int>(*value) : kBenchAnswerUnreadable;
}

}  // namespace tsk
