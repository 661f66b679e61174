#pragma once
// The serial side of the simulator: a pseudo-terminal whose slave end the client opens as its serial port.
//
// Received bytes gather until they form a frame (handed to the device) or the line falls silent with
// something unparseable (dropped as noise). Replies leave at a real line's pace: the first byte is due when
// the last request byte would have arrived, every later byte one character time after the one before.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "ccsim/frame_collector.h"
#include "ccsim/pty_pair.h"

namespace ccsim {

class Responder;
class StopSource;
struct Transmission;

struct PtyLineOptions {
    std::optional<uint32_t> baud;  // nullopt: the rate the client set on the line; 0: no pacing
    bool parityBit = false;        // count a parity bit: a pseudo-terminal drops the client's PARENB
    std::string linkPath;          // also reachable through this symbolic link; empty: none
    bool echoLine = false;         // the line repeats every received byte at once (M-Bus, current loop)
    bool loopback = false;         // the line returns every byte; there is no device
    std::ostream* log = nullptr;   // noise and line trouble, for --verbose
};

class PtyLine {
   public:
    // Raises tsk::TError when no pseudo-terminal can be had or the link cannot be made.
    explicit PtyLine(PtyLineOptions options);
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    const std::string& SlavePath() const { return pty_.SlavePath(); }

    // Serves the line until stop is requested. responder may be null with loopback only.
    void Run(Responder* responder, const StopSource& stop);

   private:
    void OnBytes(const uint8_t* bytes, size_t n, int64_t nowNs, Responder* responder, const StopSource& stop);
    void Send(const Transmission& tx, int64_t requestStartNs, size_t requestBytes, const StopSource& stop);
    void WriteAll(const uint8_t* bytes, size_t n, const StopSource& stop);
    int64_t CharacterTimeNs() const;
    int64_t SilenceNs() const;

    PtyLineOptions options_;
    PtyPair pty_;

    FrameCollector collector_;
};

}  // namespace ccsim
