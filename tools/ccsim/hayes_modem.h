#pragma once
// A Hayes (AT command) modem on a pseudo-terminal, with the controller at the far end of every call.
//
// Command mode: "AT" lines ended by CR, echoed while E1; E, S7 (seconds a dial waits), S12 (escape guard
// time in 1/50 s), &F, Z, Q, V, X, L, M, &C, &D accepted; H hangs up, O goes back on line, D<number> dials.
// Verbose result words with CR LF around them. A dial rings ("RINGING") and then ends as the next item of
// the dial list says (CONNECT when the list is used up); any character received while dialling stops it
// ("NO CARRIER"). On line every byte goes to the controller; "+++" with the guard time of silence before
// and after it returns to command mode with the call held.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ccsim/faults.h"
#include "ccsim/pty_pair.h"

namespace ccsim {

class Responder;
class StopSource;

enum class DialOutcome : uint8_t {
    Connect,
    Busy,
    NoCarrier,
    NoDialtone,  // "NO DIALTONE", as V.250 modems spell it
    NoDialTone,  // "NO DIAL TONE", as some older ones do
    NoAnswer,
    Error,
    Ring,    // rings until S7 runs out, then NO CARRIER
    Silent,  // says nothing at all until stopped
    Drop,    // connects, then the far end hangs up at the first frame
};

// Comma-separated outcome names: connect busy no-carrier no-dialtone no-dial-tone no-answer error ring
// silent drop. Raises std::invalid_argument naming a bad item.
std::deque<DialOutcome> ParseDialList(std::string_view list);

// How the modem answers commands at all.
enum class ModemBehaviour : uint8_t { Normal, Silent, Garbage };

struct HayesModemOptions {
    std::deque<DialOutcome> dials;
    ModemBehaviour behaviour = ModemBehaviour::Normal;
    uint32_t ringMs = 300;  // from the dial to its outcome
    std::string linkPath;   // also reachable through this symbolic link; empty: none
    std::ostream* log = nullptr;
};

enum class ModemLine : uint8_t { OnHook, Dialling, OnLine, OnLineCommand };

class HayesModem {
   public:
    // Opens the pseudo-terminal; raises tsk::TError when none can be had.
    explicit HayesModem(HayesModemOptions options);
    ~HayesModem();
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    const std::string& SlavePath() const { return pty_.SlavePath(); }

    // Serves the line until stop is requested; responder answers the frames of a call.
    void Run(Responder& responder, const StopSource& stop);

    // For tests in the same process; safe to read from another thread.
    ModemLine Line() const { return line_.load(); }
    int Dials() const { return dials_.load(); }
    int HangUps() const { return hangUps_.load(); }
    int BrokenOffDials() const { return brokenOff_.load(); }
    int Frames() const { return frames_.load(); }
    // The command lines received, as sent ("AT&FE1S7=45").
    std::vector<std::string> Commands() const;
    // Waits until done() holds, looking again after every event of the line; false after timeoutMs.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs) const;

   private:
    void OnByte(uint8_t byte, int64_t nowNs, Responder& responder);
    void OnCommandLine(std::string line, int64_t nowNs);
    void OnTimer(int64_t nowNs);
    void StartDial(std::string_view number, int64_t nowNs);
    void EndCall(const char* word);
    void Result(std::string_view word);
    void Send(std::string_view text);
    void Send(const uint8_t* bytes, size_t n);
    int64_t GuardNs() const;
    int64_t NextTimerNs() const;

    HayesModemOptions options_;
    PtyPair pty_;

    std::atomic<ModemLine> line_{ModemLine::OnHook};
    std::atomic<int> dials_{0};
    std::atomic<int> hangUps_{0};
    std::atomic<int> brokenOff_{0};
    std::atomic<int> frames_{0};

    void Changed();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> commands_;

    bool echo_ = true;
    int s7_ = 50;
    int s12_ = 50;
    std::string command_;
    DialOutcome outcome_ = DialOutcome::Connect;
    int64_t ringAtNs_ = 0;   // 0: no ring due
    int64_t dialEndNs_ = 0;  // 0: no outcome due
    bool dropAtFirstFrame_ = false;

    std::vector<uint8_t> frame_;
    int64_t lastRxNs_ = 0;
    int plusCount_ = 0;
    int64_t escapeAtNs_ = 0;  // 0: no escape pending
};

}  // namespace ccsim
