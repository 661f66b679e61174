// ./run bench, the desktop program: (e) start-up of the real program to its first frame and its resident
// memory, (f) CPU of the window while an exchange waits for a slow reply, (g) the traffic log's cost.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "gui/shell/traffic_log_model.h"
#include "startup_probe.h"
#include "support/process_util.h"
#include "traffic_log_cost.h"
#include "wait_cpu.h"

using namespace tsk;
using namespace tsk::bench;

namespace {

// Ten measured starts follow one warm-up start.
constexpr int kStartupRuns = 10;
// The simulator's reply delay handed to the waiting-CPU measurement.
constexpr int kReplyDelayMs = 5000;

// Takes the values by copy so sorting leaves the caller's vector alone; with an even count it
// returns the upper middle, e.g. index 5 of 10. The vector must not be empty.
template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BenchStartup() {
    // Its own settings file (not there yet: defaults) and an empty connection list.
    const e2e::TTempFolder dir;
    // Creates the empty connection list file in the folder.
    std::ofstream(dir.File("connection.cfg")).flush();
    const std::string program = e2e::BinDir() + "/tsk550";
    // Its figure is discarded.
    MeasureStartup(program, dir.Path());  // warm-up: libraries and fonts into the page cache
    std::vector<double> ms;
    std::vector<double> rssMb;
    std::vector<double> peakMb;
    for (int i = 0; i < kStartupRuns; ++i) {
        const TStartupFigure f = MeasureStartup(program, dir.Path());
        ms.push_back(f.firstFrameMs);
        // kB to MB, e.g. 81920 kB becomes 80.0 MB.
        rssMb.push_back(static_cast<double>(f.rssKb) / 1024.0);
        peakMb.push_back(static_cast<double>(f.peakKb) / 1024.0);
    }
    std::printf(
        "(e) tsk550 on the offscreen platform, from spawn to the main window's first frame (median of %d)\n",
        kStartupRuns);
    std::printf("    %.1f ms (min %.1f, max %.1f; goal under 300 ms)\n", Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    // The peak shown is the median of the ten peaks, not their maximum.
    std::printf("    resident memory at that frame %.1f MB, peak %.1f MB (goal under 80 MB)\n", Median(rssMb),
                Median(peakMb));
}

void BenchWaitCpu() {
    const TWaitCpu f = MeasureWaitCpu(kReplyDelayMs);
    std::printf("(f) main window running a read that the simulator answers after %d ms, wait window up\n",
                kReplyDelayMs);
    std::printf("    %.0f ms: %.1f ms CPU = %.2f%% of one core (goal under 2%%)\n", f.wallMs, f.cpuMs,
                100.0 * f.cpuMs / f.wallMs);
}

void BenchTrafficLog() {
    const TTrafficLogCost c = MeasureTrafficLogCost();
    std::printf("(g) traffic log recording every frame (full ring of %zu rows) against one exchange over a\n",
                gui::kTrafficLogRows);
    std::printf("    pseudo-terminal at 9600 baud (exchange %.0f us CPU), per request and reply:\n",
                c.exchangeCpuUs);
    std::printf("    hidden %.2f us CPU = %.2f%%, on screen %.2f us CPU = %.2f%% (goal under 1%%)\n",
                c.recordCpuUs, 100.0 * c.recordCpuUs / c.exchangeCpuUs, c.shownRecordCpuUs,
                100.0 * c.shownRecordCpuUs / c.exchangeCpuUs);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Runs before this process's own Qt setup, since MeasureStartup builds the child's
        // environment itself.
        BenchStartup();
        const e2e::TTempFolder runtime;
        // Set before QApplication is constructed, because Qt picks its platform plugin at
        // construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // An existing runtime folder is kept; runtime is declared before app, so it outlives the
        // application object.
        if (qgetenv("XDG_RUNTIME_DIR").isEmpty()) qputenv("XDG_RUNTIME_DIR", runtime.Path().c_str());
        QApplication app(argc, argv);
        BenchWaitCpu();
        BenchTrafficLog();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gui bench failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
