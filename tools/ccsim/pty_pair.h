#pragma once
// The pseudo-terminal of a simulated line: the master is the simulator's end (non-blocking), the slave the
// client's, in raw mode, optionally reachable through a symbolic link.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ccsim {

class PtyPair {
   public:
    // linkPath: also reachable through this symbolic link (empty: none). An existing file that is not a
    // symbolic link is never replaced. Raises tsk::TError when no pseudo-terminal can be had or the link
    // cannot be made.
    explicit PtyPair(const std::string& linkPath);
    // Removes the link when it still leads here: another simulator may have taken the name over since.
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }
    // Writes to the master. When the client's input queue is full it waits for room up to 2 s at a time,
    // or until stopFd (when not -1) becomes readable. Returns the bytes left unsent.
    size_t WriteAll(const uint8_t* bytes, size_t n, int stopFd = -1) const;

   private:
    int master_ = -1;
    int slave_ = -1;  // held so that the master never sees a hang-up while the client reopens the port
    std::string slavePath_;
    std::string linkPath_;  // empty unless the link was made
};

}  // namespace ccsim
