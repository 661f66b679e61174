/*
 * Simulates a bench of seats over loopback UDP, with one DeviceModel and Responder per seat. Run
 * is a single loop: it first sends the queued reply pieces that are due and sets the poll timeout
 * to the nearest one still waiting, then reads datagrams from every socket and passes each to
 * OnDatagram. OnDatagram maps the sender to a seat and records "init" lines. Any other datagram
 * goes to the seat's responder, and the pieces of its reply are queued with due times. The
 * counters that tests read sit under one mutex, and a condition variable reports each reply sent.
 */
#include "ccsim/bench_udp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ostream>

#include "ccsim/device_model.h"
#include "ccsim/responder.h"
#include "ccsim/sim_time.h"
#include "ccsim/stop_source.h"
#include "core/error.h"
#include "core/hex.h"

namespace ccsim {
namespace {

constexpr size_t kMaxDatagram = 2048;

int BindUdp(uint16_t port) {
    // Non-blocking, so a recvfrom after a wake-up with nothing to read returns an error instead of
    // stalling the loop.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) ThrowErrno("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        ThrowErrno("bind 127.0.0.1:" + std::to_string(port));
    }
    return fd;
}

DeviceState SeatState(int server, int seat) {
    DeviceState state = FactoryState();
    char serial[16];
    // For example, server 1 and seat 3 give "10000003"; the modulo keeps the server part to one
    // digit.
    std::snprintf(serial, sizeof serial, "%d%07d", server % 10, seat);
    std::copy_n(serial, state.identity.serialNumber.size(), state.identity.serialNumber.begin());
    return state;
}

}  // namespace

// One simulated device per seat; the counters and lastInit are read by other threads and touched
// only under mutex_.
struct BenchServer::Seat {
    Seat(int server, int seat, const FaultQueue& faults, std::ostream* log)
        : device(SeatState(server, seat)), responder(device, faults, log) {}
    DeviceModel device;
    Responder responder;
    int initLines = 0;
    std::string lastInit;
    int frames = 0;
};

// A reply piece held until dueNs, with the socket it leaves from and the sender it goes back to.
struct BenchServer::Pending {
    int64_t dueNs = 0;
    int socketIndex = 0;
    sockaddr_in to{};
    std::vector<uint8_t> bytes;
};

BenchServer::BenchServer(BenchServerOptions options) : options_(std::move(options)) {
    // Each seat takes two ports from bindPort, so the last one, bindPort + 2 * seats - 1, must
    // fit; e.g. bind 20000 with 32 seats ends at 20063.
    if (options_.seats < 1 || options_.bindPort + 2 * options_.seats > 65535)
        throw tsk::TError("bench: seats do not fit the port range");
    for (int s = 1; s <= options_.seats; ++s)
        seats_.push_back(std::make_unique<Seat>(options_.number, s, options_.faults, options_.log));
    // The destructor does not run when the constructor throws, so sockets bound before a failed
    // bind are closed here.
    try {
        if (options_.serverPort != 0) {
            sockets_.push_back(BindUdp(options_.serverPort));
        } else {
            for (int s = 1; s <= options_.seats; ++s)
                sockets_.push_back(BindUdp(static_cast<uint16_t>(options_.bindPort + 2 * s - 2)));
        }
    } catch (...) {
        for (const int fd : sockets_) close(fd);
        throw;
    }
}

BenchServer::~BenchServer() {
    for (const int fd : sockets_) close(fd);
}

std::string BenchServer::Address() const {
    return "127.0.0.1:" + std::to_string(options_.serverPort) + "/" + std::to_string(options_.bindPort);
}

int BenchServer::SeatOf(int socketIndex, uint16_t fromPort) const {
    // With one shared port the seat comes from the sender's port: bind 20000 and port 20005 give
    // offset 5, so seat 3; ports 20004 and 20005 both mean seat 3. Ports below bind or past the
    // last seat give 0.
    if (options_.serverPort == 0) return socketIndex + 1;
    const int offset = static_cast<int>(fromPort) - options_.bindPort;
    if (offset < 0) return 0;
    const int seat = offset / 2 + 1;
    return seat <= options_.seats ? seat : 0;
}

void BenchServer::Run(const StopSource& stop) {
    // One slot per socket, with the stop descriptor in the last slot.
    std::vector<pollfd> fds(sockets_.size() + 1);
    while (!stop.Requested()) {
        // -1 lets poll wait without limit when nothing is pending.
        int timeoutMs = -1;
        const int64_t now = NowNs();
        // Replies that are due leave first.
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->dueNs <= now) {
                sendto(sockets_[static_cast<size_t>(it->socketIndex)], it->bytes.data(), it->bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&it->to), sizeof it->to);
                it = pending_.erase(it);
                {
                    const std::lock_guard lock(mutex_);
                    replies_++;
                }
                // Notified after the lock is released, so a woken waiter can take the mutex at
                // once.
                repliesSent_.notify_all();
            } else {
                // Rounded up to whole milliseconds, so poll does not wake just before the due time
                // and spin: 1.2 ms left waits 2.
                const int64_t left = (it->dueNs - now + kNsPerMs - 1) / kNsPerMs;
                timeoutMs =
                    timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
                ++it;
            }
        }
        for (size_t i = 0; i < sockets_.size(); ++i) fds[i] = {sockets_[i], POLLIN, 0};
        fds.back() = {stop.Fd(), POLLIN, 0};
        const int ready = poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        // A stop request ends the loop even when data is waiting.
        if (fds.back().revents != 0) break;
        for (size_t i = 0; i < sockets_.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0) continue;
            uint8_t datagram[kMaxDatagram];
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = recvfrom(sockets_[i], datagram, sizeof datagram, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLen);
            // Empty datagrams still count as frames; receive errors are dropped.
            if (n >= 0) OnDatagram(static_cast<int>(i), datagram, static_cast<size_t>(n), &from, fromLen);
        }
    }
}

void BenchServer::OnDatagram(int socketIndex, const uint8_t* bytes, size_t n, const void* fromAddress,
                             unsigned fromLen) {
    // An address shorter than sockaddr_in cannot be read as IPv4.
    if (fromLen < sizeof(sockaddr_in)) return;
    const auto& from = *static_cast<const sockaddr_in*>(fromAddress);
    const int seat = SeatOf(socketIndex, ntohs(from.sin_port));
    if (seat == 0) {
        if (options_.log) *options_.log << "   bench: datagram from an unknown port dropped\n";
        return;
    }
    Seat& s = *seats_[static_cast<size_t>(seat - 1)];
    const std::string text(reinterpret_cast<const char*>(bytes), n);
    // "init" lines are only counted and logged, never answered, and are told apart from frames by
    // their text prefix alone.
    if (text.starts_with("init ")) {
        const std::lock_guard lock(mutex_);
        s.initLines++;
        s.lastInit = text;
        if (options_.log)
            *options_.log << "   bench " << options_.number << " seat " << seat << ": " << text << "\n";
        return;
    }
    // The responder is called on Run's thread without the lock; only the counters need it.
    const auto tx = s.responder.Respond(bytes, n);
    {
        const std::lock_guard lock(mutex_);
        s.frames++;
    }
    if (!tx) return;
    // The first piece leaves after delayMs and each next one gapMs later: delay 10 and gap 5 with
    // three pieces send at 10, 15 and 20 ms.
    int64_t due = NowNs() + static_cast<int64_t>(tx->delayMs) * kNsPerMs;
    for (const auto& piece : tx->pieces) {
        // Each piece goes back from the receiving socket to the address the frame came from.
        pending_.push_back(Pending{due, socketIndex, from, piece});
        due += static_cast<int64_t>(tx->gapMs) * kNsPerMs;
    }
}

int BenchServer::InitLines(int seat) const {
    const std::lock_guard lock(mutex_);
    // A seat out of range gives 0 rather than indexing past seats_.
    return seat >= 1 && seat <= options_.seats ? seats_[static_cast<size_t>(seat - 1)]->initLines : 0;
}

std::string BenchServer::LastInitLine(int seat) const {
    const std::lock_guard lock(mutex_);
    return seat >= 1 && seat <= options_.seats ? seats_[static_cast<size_t>(seat - 1)]->lastInit : "";
}

bool BenchServer::WaitForReplies(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // replies_ counts every reply piece sent since construction, and the result is false when the
    // count is still short at the timeout.
    return repliesSent_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return replies_ >= count; });
}

int BenchServer::Frames(int seat) const {
    const std::lock_guard lock(mutex_);
    return seat >= 1 && seat <= options_.seats ? seats_[static_cast<size_t>(seat - 1)]->frames : 0;
}

}  // namespace ccsim
