#include "page_reads.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench_sim.h"
#include "core/connection/com_variants.h"
#include "core/connection/serial_settings.h"
#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_read.h"
#include "core/controller_pages/config_read.h"
#include "core/error.h"
#include "core/protocol/device.h"
#include "line_floor.h"

namespace tsk::bench {
namespace {

constexpr const char* kLine = "7,9600";
constexpr int kRuns = 3;
// Of the classic floor: the classic reply end comes close to it, the fast one cuts each reply's silence.
constexpr double kClassicGoalRatio = 1.10;
constexpr double kFastGoalRatio = 0.55;

// Frames required of each read. The configuration: identification, 14 more controller parameters (type,
// serial, date, three version texts, user id, two interfaces, the modem id, four mode words), each behind
// its pre-command, then 9 meter parameters without one (type word, type, serial, date, version, user id,
// address, two extra ports of a meter of type 0x0101). An archive: identification, the firmware version
// and 33 entries, each behind its pre-command.
constexpr size_t kConfigFrames = 15 * 2 + 9;
constexpr size_t kArchiveFrames = (2 + 33) * 2;

}  // namespace

void BenchPageReads(const std::string& bin) {
    Sim sim = StartSim(bin, {"--archive", "full"});
    TDevice device;
    TLineTally tally;
    device.Connection().AdoptPort(std::make_unique<TRS232>(kLine));
    device.Connection().SetNetAddress(5);
    device.Connection().Port().Open();
    device.Connection().SetTrace(&tally);
    const SerialSettings line = ParseSerialSettings(kLine, TRS232::Defaults());
    const SerialTimeouts timeouts = ComputeSerialTimeouts(line, RxFifoFactor());
    const uint32_t silenceMs = timeouts.intervalMs;
    const double guardMs = ComputeWholeReplyEnd(line, timeouts).guardUs / 1000.0;

    std::printf("(e) page reads over a pseudo-terminal at an emulated 9600 baud, median of %d\n", kRuns);
    try {
        for (const bool fast : {false, true}) {
            device.Connection().SetFastReplyEnd(fast);
            const double goal = fast ? kFastGoalRatio : kClassicGoalRatio;
            ReportAgainstFloor({fast ? "configuration, fast reply end" : "configuration, classic reply end",
                                [&] {
                                    if (!ReadConfiguration(device))
                                        throw TError("the simulator is no controller");
                                },
                                kConfigFrames, silenceMs, goal, 9600.0, fast ? guardMs : 0},
                               device, tally, kRuns);
            for (const ArchiveKind* kind : {&ErrorArchive(), &ExternalActionArchive()}) {
                TArchive archive(*kind);
                const bool errors = kind == &ErrorArchive();
                const char* name = fast ? (errors ? "error archive, fast reply end"
                                                  : "external-action archive, fast reply end")
                                        : (errors ? "error archive, classic reply end"
                                                  : "external-action archive, classic reply end");
                ReportAgainstFloor({name,
                                    [&] {
                                        if (!archive.Read(device))
                                            throw TError("the simulator is no controller");
                                    },
                                    kArchiveFrames, silenceMs, goal, 9600.0, fast ? guardMs : 0},
                                   device, tally, kRuns);
            }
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
