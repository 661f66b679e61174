#pragma once
// TCP client plumbing for the converter port (POSIX). Every wait here runs on the caller's (user-interface)
// thread in steps of at most 10 ms and asks CheckAbort() before each step, so data or a connection wakes it
// at once and a cancel is seen within a step.
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace tsk {

using SteadyClock = std::chrono::steady_clock;

// A descriptor that closes itself.
class TUniqueFd {
   public:
    TUniqueFd() = default;
    explicit TUniqueFd(int fd) : fd_(fd) {}
    ~TUniqueFd() { Reset(); }
    TUniqueFd(TUniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TUniqueFd& operator=(TUniqueFd&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1);

   private:
    int fd_ = -1;
};

enum class WaitResult { Ready, TimedOut, Aborted };

// Waits until fd reports one of events, a hang-up or an error, or until deadline. A deadline already
// passed still asks CheckAbort() once and tests readiness once.
WaitResult WaitFd(int fd, short events, SteadyClock::time_point deadline);

// Lets time pass until deadline; false when the user cancelled first.
bool PauseUntil(SteadyClock::time_point deadline);

enum class ConnectStatus { Connected, Failed, Aborted };

struct TConnectResult {
    ConnectStatus status = ConnectStatus::Failed;
    TUniqueFd socket;  // Connected: non-blocking, no Nagle delay
};

// Connects to host:port before deadline, trying every address the host stands for in turn.
// A numeric IPv4 or IPv6 address is used as it is. A host name is looked up on a detached thread that owns
// its own result: when the deadline passes or the user cancels first, the caller simply stops waiting and
// the lookup ends on its own whenever the system resolver gives up, touching nothing of the caller's.
// Nothing is left open after Failed or Aborted.
TConnectResult ConnectTcp(const std::string& host, uint16_t port, SteadyClock::time_point deadline);

}  // namespace tsk
