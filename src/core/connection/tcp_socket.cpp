/*
 * Opens TCP client connections and waits on descriptors and on the clock in short steps, checking
 * for a user cancel between them. ConnectTcp first reads the host as a numeric address; otherwise
 * it resolves the name on a detached thread that shares a Lookup record with the waiting caller
 * through a shared pointer. It then tries each address with a non-blocking connect and waits for
 * completion with WaitFd, under one deadline for the whole attempt. TUniqueFd owns every socket,
 * so each address that fails is closed as the loop moves on.
 */
#include "core/connection/tcp_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/user_interface.h"

namespace tsk {
namespace {

// Data and deadlines end a wait at once; the step only sets how often the cancel flag (and with it the
// window's events) is looked at. 10 ms keeps a cancel far inside 100 ms and a waiting window near idle.
constexpr auto kStep = std::chrono::milliseconds(10);

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// One wait of at most a step, less when the deadline is nearer. Returns the events seen.
short PollStep(int fd, short events, SteadyClock::time_point deadline) {
    // A passed deadline clamps to zero, so ppoll only tests readiness; 3 ms left waits 3 ms, and
    // 50 ms left waits one 10 ms step.
    const auto left = std::clamp<SteadyClock::duration>(deadline - SteadyClock::now(),
                                                        SteadyClock::duration::zero(), kStep);
    const timespec ts{0,
                      static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count())};
    pollfd p{fd, events, 0};
    // A timeout and an error such as EINTR both give 0, which callers treat as "not yet" and loop
    // on; hang-up and error bits come back in revents unasked, so they count as ready.
    return ppoll(&p, 1, &ts, nullptr) > 0 ? p.revents : 0;
}

bool NumericAddress(const std::string& host, uint16_t port, Address& out) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        out.length = sizeof(sockaddr_in);
        return true;
    }
    // Cleared so nothing the IPv4 attempt left stays behind; on false the record is all zero with
    // length 0.
    out.storage = {};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        out.length = sizeof(sockaddr_in6);
        return true;
    }
    out.storage = {};
    return false;
}

// What the lookup thread and the waiting caller share; whichever lets go last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<Address> addresses;
};

enum class LookupStatus { Found, Failed, Aborted };

LookupStatus LookUp(const std::string& host, uint16_t port, SteadyClock::time_point deadline,
                    std::vector<Address>& out) {
    auto lookup = std::make_shared<Lookup>();
    try {
        // The thread holds its own copies of the record pointer, the host and the service text, so
        // it can outlive this call after a timeout or a cancel.
        std::thread([lookup, host, service = std::to_string(port)] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* found = nullptr;
            std::vector<Address> addresses;
            if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) {
                for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
                    // An entry too long for the storage is skipped rather than cut short.
                    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                    Address address;
                    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
                    address.length = a->ai_addrlen;
                    addresses.push_back(address);
                }
                freeaddrinfo(found);
            }
            const std::lock_guard lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // std::thread reports that it cannot start a thread by throwing std::system_error.
        return LookupStatus::Failed;  // no thread to be had
    }
    for (;;) {
        if (CheckAbort()) return LookupStatus::Aborted;
        std::unique_lock lock(lookup->mutex);
        // Each wait lasts at most a step, so CheckAbort runs every 10 ms; the predicate also
        // covers spurious wake-ups and a result stored before the wait began.
        const auto until = std::min(deadline, SteadyClock::now() + kStep);
        if (lookup->done.wait_until(lock, until, [&] { return lookup->finished; })) {
            out = std::move(lookup->addresses);
            // A failed getaddrinfo stores an empty list, so it ends as Failed, just like an
            // expired deadline.
            return out.empty() ? LookupStatus::Failed : LookupStatus::Found;
        }
        if (SteadyClock::now() >= deadline) return LookupStatus::Failed;
    }
}

void DisableNagle(int fd) {
    // Frames are small and each is written whole: send it now, not after the peer's delayed ACK.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

void TUniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

WaitResult WaitFd(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        if (CheckAbort()) return WaitResult::Aborted;
        if (PollStep(fd, events, deadline) != 0) return WaitResult::Ready;
        if (SteadyClock::now() >= deadline) return WaitResult::TimedOut;
    }
}

bool PauseUntil(SteadyClock::time_point deadline) {
    for (;;) {
        if (CheckAbort()) return false;
        const auto now = SteadyClock::now();
        if (now >= deadline) return true;
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(deadline - now, kStep));
    }
}

TConnectResult ConnectTcp(const std::string& host, uint16_t port, SteadyClock::time_point deadline) {
    TConnectResult result;
    std::vector<Address> addresses(1);
    if (!NumericAddress(host, port, addresses.front())) {
        // An empty host would make the resolver answer with this machine's own address.
        if (host.empty()) return result;
        switch (LookUp(host, port, deadline, addresses)) {
            case LookupStatus::Found: break;
            case LookupStatus::Failed: return result;
            case LookupStatus::Aborted: result.status = ConnectStatus::Aborted; return result;
        }
    }
    for (const Address& address : addresses) {
        // Non-blocking, so connect returns EINPROGRESS instead of holding the thread; when a
        // socket cannot be made for this family, the loop moves on to the next address.
        TUniqueFd fd(socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!fd.Valid()) continue;
        int rc = 0;
        do {
            rc = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno != EINPROGRESS) continue;
            switch (WaitFd(fd.Get(), POLLOUT, deadline)) {
                case WaitResult::Ready: break;
                // One deadline covers all addresses, so once it passes no later address gets a
                // try.
                case WaitResult::TimedOut: return result;
                case WaitResult::Aborted: result.status = ConnectStatus::Aborted; return result;
            }
            int error = 0;
            socklen_t size = sizeof error;
            // Writability only says the attempt ended; SO_ERROR tells whether it succeeded, and a
            // refused address falls through to the next one.
            if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) continue;
        }
        DisableNagle(fd.Get());
        result.status = ConnectStatus::Connected;
        // Moving the descriptor out keeps it open; every other way out of the loop body lets
        // TUniqueFd close it.
        result.socket = std::move(fd);
        return result;
    }
    return result;
}

}  // namespace tsk
