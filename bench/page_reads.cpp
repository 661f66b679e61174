#include "page_reads.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench_sim.h"
#include "core/connection/com_variants.h"
#include "core/connection/serial_settings.h"
#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_read.h"
#include "core/controller_pages/config_read.h"
#include "core/error.h"
#include "core/protocol/device.h"

namespace tsk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLine = "7,9600";
constexpr double kBitsPerByte = 10.0;  // 8N1: start bit, 8 data bits, stop bit
constexpr double kBaud = 9600.0;
constexpr int kRuns = 3;
constexpr double kGoalRatio = 1.10;

// Frames required of each read. The configuration: identification, 14 more controller parameters (type,
// serial, date, three version texts, user id, two interfaces, the modem id, four mode words), each behind
// its pre-command, then 9 meter parameters without one (type word, type, serial, date, version, user id,
// address, two extra ports of a meter of type 0x0101). An archive: identification, the firmware version
// and 33 entries, each behind its pre-command.
constexpr size_t kConfigFrames = 15 * 2 + 9;
constexpr size_t kArchiveFrames = (2 + 33) * 2;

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

struct Floor {
    double wireMs = 0;
    int silences = 0;
    uint32_t silenceMs = 0;
    size_t bytesSent = 0;
    size_t bytesReceived = 0;
    double Ms() const { return wireMs + silences * static_cast<double>(silenceMs); }
};

// Every frame and every reply on the wire, and after each reply the silence the read waits out to know it
// has ended (a read asks for more than any reply holds, so nothing else ends it).
Floor FloorOf(const TLineTally& tally, uint32_t silenceMs) {
    Floor f;
    f.silenceMs = silenceMs;
    for (const size_t n : tally.sent) f.bytesSent += n;
    for (const size_t n : tally.received) {
        f.bytesReceived += n;
        if (n > 0) ++f.silences;
    }
    f.wireMs = static_cast<double>(f.bytesSent + f.bytesReceived) * kBitsPerByte * 1000.0 / kBaud;
    return f;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs read kRuns times and prints its median time against the floor of the frames it sent.
void Report(const char* name, const std::function<void()>& read, TDevice& device, TLineTally& tally,
            size_t requiredFrames, uint32_t silenceMs) {
    std::vector<double> times;
    Floor floor;
    size_t fewestFrames = SIZE_MAX, mostFrames = 0;
    uint32_t repeatedAttempts = 0;
    for (int i = 0; i < kRuns; ++i) {
        tally.Clear();
        device.ResetStatistics();
        const auto start = Clock::now();
        read();
        times.push_back(Ms(Clock::now() - start));
        floor = FloorOf(tally, silenceMs);
        fewestFrames = std::min(fewestFrames, tally.sent.size());
        mostFrames = std::max(mostFrames, tally.sent.size());
        const ExchangeStatistics s = device.Statistics();
        repeatedAttempts += s.transactions - s.transactionsOk;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double ratio = median / floor.Ms();
    std::printf(
        "    %s: median %.1f ms (min %.1f, max %.1f); floor %.1f ms = wire %.1f (%zu bytes sent, %zu "
        "received) + %d end-of-reply silences of %u ms\n",
        name, median, times.front(), times.back(), floor.Ms(), floor.wireMs, floor.bytesSent,
        floor.bytesReceived, floor.silences, silenceMs);
    std::printf(
        "        ratio %.3f (goal under %.2f), %.2f ms per frame above the floor; %zu frames sent, "
        "%zu required\n",
        ratio, kGoalRatio, (median - floor.Ms()) / static_cast<double>(mostFrames), mostFrames,
        requiredFrames);
    if (ratio > kGoalRatio) std::printf("        GOAL MISSED: %.1f%% above the floor\n", (ratio - 1) * 100);
    if (fewestFrames != requiredFrames || mostFrames != requiredFrames)
        std::printf("        GOAL MISSED: %zu..%zu frames sent instead of %zu\n", fewestFrames, mostFrames,
                    requiredFrames);
    if (repeatedAttempts != 0)
        std::printf("        GOAL MISSED: %u failed attempts were repeated\n", repeatedAttempts);
}

}  // namespace

void BenchPageReads(const std::string& bin) {
    Sim sim = StartSim(bin, {"--archive", "full"});
    TDevice device;
    TLineTally tally;
    device.Connection().AdoptPort(std::make_unique<TRS232>(kLine));
    device.Connection().SetNetAddress(5);
    device.Connection().Port().Open();
    device.Connection().SetTrace(&tally);
    const uint32_t silenceMs =
        ComputeSerialTimeouts(ParseSerialSettings(kLine, TRS232::Defaults()), RxFifoFactor()).intervalMs;

    std::printf("(e) page reads over a pseudo-terminal at an emulated 9600 baud, median of %d\n", kRuns);
    try {
        Report(
            "configuration",
            [&] {
                if (!ReadConfiguration(device)) throw TError("the simulator is no controller");
            },
            device, tally, kConfigFrames, silenceMs);
        for (const ArchiveKind* kind : {&ErrorArchive(), &ExternalActionArchive()}) {
            TArchive archive(*kind);
            Report(
                kind == &ErrorArchive() ? "error archive" : "external-action archive",
                [&] {
                    if (!archive.Read(device)) throw TError("the simulator is no controller");
                },
                device, tally, kArchiveFrames, silenceMs);
        }
    } catch (...) {
        device.Connection().SetTrace(nullptr);
        device.Disconnect();
        StopSim(sim);
        throw;
    }
    device.Connection().SetTrace(nullptr);
    device.Disconnect();
    StopSim(sim);
}

}  // namespace tsk::bench
