#include "ccsim/tcp_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "ccsim/faults.h"
#include "ccsim/responder.h"
#include "ccsim/sim_time.h"
#include "ccsim/stop_source.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

// Unparseable bytes followed by this much silence are noise. Generous: a client's request may reach us
// in more than one segment.
constexpr int64_t kSilenceNs = 50 * kNsPerMs;
// Connections waiting for their turn, beyond the one being served.
constexpr int kBacklog = 8;
// A client that reads nothing for this long loses the rest of what we send.
constexpr int kWriteStallMs = 2000;

}  // namespace

TcpLine::TcpLine(TcpLineOptions options) : options_(std::move(options)), collector_(options_.log) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) ThrowErrno("socket");
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    const std::string where = "127.0.0.1:" + std::to_string(options_.port);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(listener_);
        errno = error;
        ThrowErrno("bind " + where);
    }
    if (listen(listener_, kBacklog) != 0) {
        const int error = errno;
        close(listener_);
        errno = error;
        ThrowErrno("listen " + where);
    }
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
}

TcpLine::~TcpLine() {
    if (client_ >= 0) close(client_);
    close(listener_);
}

std::string TcpLine::Address() const { return "127.0.0.1:" + std::to_string(port_); }

void TcpLine::Run(Responder* responder, const StopSource& stop) {
    while (!stop.Requested()) {
        // The listener is only looked at between clients: the next one waits in the backlog meanwhile.
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        if (fds[1].revents != 0) break;
        client_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client_ < 0) continue;  // the client gave up before its turn, or a passing error
        const int on = 1;
        setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (options_.log) *options_.log << "client connected\n";
        Serve(responder, stop);
        if (options_.log) *options_.log << "client gone\n";
        close(client_);
        client_ = -1;
        collector_.Clear();
    }
}

void TcpLine::Serve(Responder* responder, const StopSource& stop) {
    while (!stop.Requested()) {
        const int timeoutMs = collector_.PollTimeoutMs(kSilenceNs, NowNs());
        pollfd fds[2] = {{client_, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        if (fds[1].revents != 0) return;
        if (ready == 0) continue;  // silence: the deadline is checked above

        uint8_t chunk[FrameCollector::kMaxBytes];
        const ssize_t got = recv(client_, chunk, sizeof chunk, 0);
        if (got > 0) {
            OnBytes(chunk, static_cast<size_t>(got), responder, stop);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return;  // closed or reset
    }
}

void TcpLine::OnBytes(const uint8_t* bytes, size_t n, Responder* responder, const StopSource& stop) {
    if (options_.loopback) {
        WriteAll(bytes, n, stop);
        return;
    }
    if (options_.echoLine && !WriteAll(bytes, n, stop)) return;

    const auto request = collector_.Add(bytes, n, NowNs());
    if (!request || !responder) return;
    const auto tx = responder->Respond(request->data(), request->size());
    if (tx) Send(*tx, stop);
}

void TcpLine::Send(const Transmission& tx, const StopSource& stop) {
    int64_t at = NowNs() + tx.delayMs * kNsPerMs;
    for (size_t k = 0; k < tx.pieces.size(); ++k) {
        if (k > 0) at += tx.gapMs * kNsPerMs;
        if (!SleepUntil(at, stop)) return;
        const std::vector<uint8_t>& piece = tx.pieces[k];
        if (!WriteAll(piece.data(), piece.size(), stop)) return;
    }
}

bool TcpLine::WriteAll(const uint8_t* bytes, size_t n, const StopSource& stop) {
    while (n > 0) {
        const ssize_t done = send(client_, bytes, n, MSG_NOSIGNAL);
        if (done > 0) {
            bytes += done;
            n -= static_cast<size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && errno == EAGAIN) {
            // The client's receive window is full: wait for it to read, but not for ever.
            pollfd fds[2] = {{client_, POLLOUT, 0}, {stop.Fd(), POLLIN, 0}};
            if (poll(fds, 2, kWriteStallMs) > 0 && fds[1].revents == 0 && (fds[0].revents & POLLOUT))
                continue;
        }
        if (options_.log) *options_.log << "   client not reading: " << n << " bytes not sent\n";
        return false;
    }
    return true;
}

}  // namespace ccsim
