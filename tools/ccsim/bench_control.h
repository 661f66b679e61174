#pragma once
// A stand-in for the bench's control program: listens on the local socket of its window title and answers
// seat selections ("SELECT <seat> <timeout_ms>") as told: with the seat (correct), -1 (wrong seat), -2
// (error), 0 (direct control window not open), 7 (an answer no one knows), or not at all (hang).
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace ccsim {

class StopSource;

enum class ControlAnswer : uint8_t { Correct, WrongSeat, Error, NotOpen, Unknown, Hang };

// "correct", "wrong-seat", "error", "not-open", "unknown", "hang"; raises std::invalid_argument.
ControlAnswer ParseControlAnswer(std::string_view text);

class BenchControl {
   public:
    // Makes the socket folder (mode 0700) and listens; raises tsk::TError when it cannot.
    BenchControl(std::string title, ControlAnswer answer, std::ostream* log = nullptr);
    ~BenchControl();
    BenchControl(const BenchControl&) = delete;
    BenchControl& operator=(const BenchControl&) = delete;

    const std::string& SocketPath() const { return path_; }
    void Run(const StopSource& stop);

    // The seat of the last request (0: none yet); safe from another thread.
    int LastSeat() const { return lastSeat_.load(); }
    int Requests() const { return requests_.load(); }

   private:
    void Serve(int client, const StopSource& stop);

    std::string title_;
    ControlAnswer answer_;
    std::ostream* log_;
    std::string path_;
    int listener_ = -1;
    std::atomic<int> lastSeat_{0};
    std::atomic<int> requests_{0};
};

}  // namespace ccsim
