#pragma once
// A stop request that a poll loop can wait on: Request() is async-signal-safe, so a SIGTERM handler or
// another thread can end a line's loop without it having to wake up periodically.
#include <atomic>

namespace ccsim {

class StopSource {
   public:
    StopSource();  // raises tsk::TError when no pipe can be made
    ~StopSource();
    StopSource(const StopSource&) = delete;
    StopSource& operator=(const StopSource&) = delete;

    void Request() noexcept;
    bool Requested() const noexcept { return requested_.load(); }
    // Becomes readable once Request() was called.
    int Fd() const noexcept { return readFd_; }

   private:
    std::atomic<bool> requested_{false};
    int readFd_ = -1;
    int writeFd_ = -1;
};

}  // namespace ccsim
