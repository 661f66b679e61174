#pragma once
// The floor a page operation's frames set on a serial line, and the report of how close a run comes to it:
// every frame and reply on the wire at the line's speed, and after each reply the silence a classic read
// waits out to know the reply has ended.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench_sim.h"
#include "core/protocol/connection.h"
#include "core/protocol/device.h"

namespace tsk::bench {

// Bytes of each frame sent and of each reply, in the order they crossed the line.
class TLineTally : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t*, size_t count) override { sent.push_back(count); }
    void ReplyReceived(const uint8_t*, size_t count) override { received.push_back(count); }
    void Clear() {
        sent.clear();
        received.clear();
    }
    std::vector<size_t> sent;
    std::vector<size_t> received;
};

struct TLineFloor {
    double wireMs = 0;
    int silences = 0;
    uint32_t silenceMs = 0;
    size_t bytesSent = 0;
    size_t bytesReceived = 0;
    double Ms() const { return wireMs + silences * static_cast<double>(silenceMs); }
};

// The floor of what the tally saw at baud (8N1).
TLineFloor FloorOf(const TLineTally& tally, uint32_t silenceMs, double baud);

struct TFloorRun {
    const char* name;
    std::function<void()> operation;
    size_t requiredFrames;
    uint32_t silenceMs;  // the classic end-of-reply silence the floor counts
    double goalRatio;    // of the median to the floor
    double baud = 9600.0;
    // With the fast reply end: the guard silence after each reply. The run is then also held to the wire
    // time plus, per reply, the guard and 2 ms.
    double guardMs = 0;
};

// Runs the operation `runs` times and prints its median against the floor of the frames it sent, the
// frames beyond those required and any repeated attempts.
void ReportAgainstFloor(const TFloorRun& run, TDevice& device, TLineTally& tally, int runs);

// A device on the simulator's serial line (COM7, address 5) with lineParams, traced into a tally; the line
// is closed and the simulator stopped when it goes.
class TSerialBenchLine {
   public:
    // bin: the folder holding ccsim; simArgs: its extra options.
    TSerialBenchLine(const std::string& bin, const std::vector<std::string>& simArgs, const char* lineParams);
    ~TSerialBenchLine();
    TSerialBenchLine(const TSerialBenchLine&) = delete;
    TSerialBenchLine& operator=(const TSerialBenchLine&) = delete;

    TDevice& Device() { return device_; }

    struct TOperation {
        std::string name;
        std::function<void()> run;
        size_t requiredFrames;
    };
    // Every operation with the classic reply end, then every one with the fast end, each `runs` times
    // against the floor of the line (ReportAgainstFloor).
    void ReportBothReplyEnds(const std::vector<TOperation>& operations, double classicGoal, double fastGoal,
                             int runs);

   private:
    Sim sim_;
    TDevice device_;
    TLineTally tally_;
    double baud_ = 0;
    uint32_t silenceMs_ = 0;
    double guardMs_ = 0;
};

}  // namespace tsk::bench
