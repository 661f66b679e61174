#include "page_reads.h"

#include <cstdio>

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
    TSerialBenchLine line(bin, {"--archive", "full"}, kLine);
    TDevice& device = line.Device();
    TArchive errors(ErrorArchive());
    TArchive actions(ExternalActionArchive());
    const auto read = [&device](TArchive& archive) {
        return [&device, &archive] {
            if (!archive.Read(device)) throw TError("the simulator is no controller");
        };
    };
    std::printf("(e) page reads over a pseudo-terminal at an emulated 9600 baud, median of %d\n", kRuns);
    line.ReportBothReplyEnds({{"configuration",
                               [&] {
                                   if (!ReadConfiguration(device))
                                       throw TError("the simulator is no controller");
                               },
                               kConfigFrames},
                              {"error archive", read(errors), kArchiveFrames},
                              {"external-action archive", read(actions), kArchiveFrames}},
                             kClassicGoalRatio, kFastGoalRatio, kRuns);
}

}  // namespace tsk::bench
