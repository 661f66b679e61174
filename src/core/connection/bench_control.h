#pragma once
// The seat selection of a meter test bench is a request to the bench's own control program, which the
// program finds by its window title. Here that is a local stream socket per title:
//
//   $XDG_RUNTIME_DIR/tsk550-bench/<title>.sock   (/tmp/tsk550-bench-<uid>/<title>.sock without it)
//
// No such socket, or nobody listening on it, is "no window of that title". The request is one line
// "SELECT <seat> <timeout_ms>\n"; the answer one line holding an integer. No answer within the time-out
// is a failed call, answered -1.
#include <string>

namespace tsk {

// An answer line that is not an integer.
inline constexpr int kBenchAnswerUnreadable = -1000000;

class TBenchControl {
   public:
    virtual ~TBenchControl() = default;
    // True when a control program with exactly this window title is running.
    virtual bool FindWindow(const std::string& title) = 0;
    // The program's answer to a seat selection; -1 when the call fails or no answer came within timeoutMs.
    // Raises the user-abort error when the user cancels the wait.
    virtual int SendSeatRequest(const std::string& title, int seat, unsigned timeoutMs) = 0;
};

// The folder of the sockets; the socket of one title.
std::string BenchSocketFolder();
std::string BenchSocketPath(const std::string& title);

class TLocalBenchControl : public TBenchControl {
   public:
    bool FindWindow(const std::string& title) override;
    int SendSeatRequest(const std::string& title, int seat, unsigned timeoutMs) override;
};

}  // namespace tsk
