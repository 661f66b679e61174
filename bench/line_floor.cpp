/*
 * Computes the least time an operation's frames can take on a serial line and prints how timed
 * runs compare with it. FloorOf turns the byte counts a TLineTally collected into wire time plus
 * one classic end-of-reply silence per non-empty reply. ReportAgainstFloor clears the tally and
 * the device statistics before each run, times the run, keeps the floor of the latest successful
 * one and prints the median against it. TSerialBenchLine starts the simulator, derives baud,
 * silence and guard from the line parameters, opens the port with the tally as its trace, and
 * feeds ReportAgainstFloor once with the classic reply end and once with the fast one.
 */
#include "line_floor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/connection/com_variants.h"
#include "core/connection/serial_settings.h"
#include "core/error.h"

namespace tsk::bench {
namespace {

using Clock = std::chrono::steady_clock;
// At 9600 baud one byte takes 10 * 1000 / 9600, about 1.04 ms.
constexpr double kBitsPerByte = 10.0;  // 8N1: start bit, 8 data bits, stop bit

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

TLineFloor FloorOf(const TLineTally& tally, uint32_t silenceMs, double baud) {
    TLineFloor f;
    f.silenceMs = silenceMs;
    for (const size_t n : tally.sent) f.bytesSent += n;
    for (const size_t n : tally.received) {
        f.bytesReceived += n;
        // A reply that brought no bytes adds no silence to the floor.
        if (n > 0) ++f.silences;
    }
    // Example: 39 bytes sent and 61 received at 9600 baud give 100 * 10 * 1000 / 9600, about 104.2
    // ms.
    f.wireMs = static_cast<double>(f.bytesSent + f.bytesReceived) * kBitsPerByte * 1000.0 / baud;
    return f;
}

void ReportAgainstFloor(const TFloorRun& run, TDevice& device, TLineTally& tally, int runs) {
    std::vector<double> times;
    // Overwritten by each successful run, so it holds the floor of the last run that did not
    // throw.
    TLineFloor floor;
    // Starting at SIZE_MAX lets the first run's frame count become the minimum.
    size_t fewestFrames = SIZE_MAX, mostFrames = 0;
    uint32_t repeatedAttempts = 0;
    std::vector<std::string> failures;
    for (int i = 0; i < runs; ++i) {
        // Cleared before every run so the tally, the floor and the statistics describe that run
        // alone.
        tally.Clear();
        device.ResetStatistics();
        const auto start = Clock::now();
        try {
            run.operation();
        } catch (const TError& e) {
            // A run the line spoiled (a loaded machine can pause the simulator longer than the reply-end
            // silence) is reported, not timed; the other runs still give their figures.
            failures.push_back(e.what());
            continue;
        }
        times.push_back(Ms(Clock::now() - start));
        floor = FloorOf(tally, run.silenceMs, run.baud);
        fewestFrames = std::min(fewestFrames, tally.sent.size());
        mostFrames = std::max(mostFrames, tally.sent.size());
        const ExchangeStatistics s = device.Statistics();
        // Transactions that did not end well were repeated; the difference is summed over all
        // runs.
        repeatedAttempts += s.transactions - s.transactionsOk;
    }
    for (const std::string& failure : failures)
        std::printf("    %s: GOAL MISSED: a run failed: %s\n", run.name, failure.c_str());
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    // The middle element after sorting; with three runs the second, with an even count the upper
    // of the two middle ones.
    const double median = times[times.size() / 2];
    // Example: a median of 220 ms over a floor of 200 ms gives 1.100.
    const double ratio = median / floor.Ms();
    std::printf(
        "    %s: median %.1f ms (min %.1f, max %.1f); floor %.1f ms = wire %.1f (%zu bytes sent, %zu "
        "received) + %d end-of-reply silences of %u ms\n",
        run.name, median, times.front(), times.back(), floor.Ms(), floor.wireMs, floor.bytesSent,
        floor.bytesReceived, floor.silences, run.silenceMs);
    // The excess per frame divides by the most frames any run sent.
    std::printf(
        "        ratio %.3f (goal under %.2f), %.2f ms per frame above the floor; %zu frames sent, "
        "%zu required\n",
        ratio, run.goalRatio, (median - floor.Ms()) / static_cast<double>(mostFrames), mostFrames,
        run.requiredFrames);
    if (ratio > run.goalRatio)
        std::printf("        GOAL MISSED: ratio %.3f above its goal %.2f\n", ratio, run.goalRatio);
    if (run.guardMs > 0) {
        // Example: wire 104.2 ms, 10 replies and a guard of 3.65 ms give 104.2 + 10 * 5.65 = 160.7
        // ms.
        const double fastGoal = floor.wireMs + floor.silences * (run.guardMs + 2.0);
        std::printf("        wire + per reply the guard %.2f ms and 2 ms: %.1f ms; median %.1f ms%s\n",
                    run.guardMs, fastGoal, median, median > fastGoal ? " GOAL MISSED" : " (goal met)");
    }
    // Both extremes must equal the required count, so any single run that sent extra or missing
    // frames is reported.
    if (fewestFrames != run.requiredFrames || mostFrames != run.requiredFrames)
        std::printf("        GOAL MISSED: %zu..%zu frames sent instead of %zu\n", fewestFrames, mostFrames,
                    run.requiredFrames);
    if (repeatedAttempts != 0)
        std::printf("        GOAL MISSED: %u failed attempts were repeated\n", repeatedAttempts);
}

TSerialBenchLine::TSerialBenchLine(const std::string& bin, const std::vector<std::string>& simArgs,
                                   const char* lineParams)
    : sim_(StartSim(bin, simArgs)) {
    // Parameters left out of lineParams are taken from TRS232's defaults; the computed interval
    // becomes the classic silence the floor counts.
    const SerialSettings line = ParseSerialSettings(lineParams, TRS232::Defaults());
    const TSerialTimeouts timeouts = ComputeSerialTimeouts(line, RxFifoFactor());
    baud_ = static_cast<double>(line.baudRate);
    silenceMs_ = timeouts.intervalMs;
    // The guard is computed in microseconds and reported in milliseconds.
    guardMs_ = ComputeWholeReplyEnd(line, timeouts).guardUs / 1000.0;
    try {
        device_.Connection().AdoptPort(std::make_unique<TRS232>(lineParams));
        device_.Connection().SetNetAddress(5);
        device_.Connection().Port().Open();
    } catch (...) {
        StopSim(sim_);
        throw;
    }
    device_.Connection().SetTrace(&tally_);
}

TSerialBenchLine::~TSerialBenchLine() {
    // The trace is detached first, so frames Disconnect may exchange are not counted into the
    // tally.
    device_.Connection().SetTrace(nullptr);
    device_.Disconnect();
    StopSim(sim_);
}

void TSerialBenchLine::ReportBothReplyEnds(const std::vector<TOperation>& operations, double classicGoal,
                                           double fastGoal, int runs) {
    // Classic runs come first; the connection is left in fast reply-end mode afterwards.
    for (const bool fast : {false, true}) {
        device_.Connection().SetFastReplyEnd(fast);
        for (const TOperation& operation : operations) {
            const std::string name = operation.name + (fast ? ", fast reply end" : ", classic reply end");
            // name outlives the call, so its c_str pointer stays valid; a guard of 0 for the
            // classic runs leaves out the fast-goal line.
            ReportAgainstFloor({name.c_str(), operation.run, operation.requiredFrames, silenceMs_,
                                fast ? fastGoal : classicGoal, baud_, fast ? guardMs_ : 0},
                               device_, tally_, runs);
        }
    }
}

}  // namespace tsk::bench
