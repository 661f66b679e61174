// ./run bench: (a) the engine in memory, (b) exchanges over a pseudo-terminal at 9600 baud against the
// simulator, measured against the floor the line itself sets, (c) CPU of the client while it waits,
// (d) TCP on loopback, (e) whole page reads over a pseudo-terminal against their floor, (f) the GSM page's
// read and write against their floor, (g) the controller search's probes on simulated buses and the time
// of a probe a device answers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_sim.h"
#include "bus_search.h"
#include "core/connection/com_variants.h"
#include "core/connection/serial_settings.h"
#include "core/connection/xport.h"
#include "core/error.h"
#include "core/protocol/connection.h"
#include "core/protocol/frame.h"
#include "core/settings_path.h"
#include "gsm_page.h"
#include "page_reads.h"

using namespace tsk;
using namespace tsk::bench;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads the software version (parameter 0x14): the simulator answers "0512".
constexpr uint8_t kReadVersion[] = {0x03, 0x14, 0x00, 0x00, 0x00};

// A port that answers every frame at once with the reply prepared for it: the engine alone is measured.
class TMemoryPort : public TPort {
   public:
    int Open() override { return 0; }
    int Write(const uint8_t*, int len) override { return len; }
    int Read(uint8_t* buf, int max, unsigned, TReplyEnd*) override {
        const int n = std::min(max, replyLength);
        std::memcpy(buf, reply, static_cast<size_t>(n));
        return n;
    }
    PortKind Kind() const override { return PortKind::Unknown; }
    bool SameSettings(const TPort&) const override { return true; }

    uint8_t reply[kFrameBufferSize] = {};
    int replyLength = 0;
};

void BenchEngine() {
    auto port = std::make_unique<TMemoryPort>();
    TMemoryPort* memory = port.get();
    TConnection connection;
    connection.AdoptPort(std::move(port));
    connection.SetNetAddress(5);
    const uint8_t replyBody[] = {0x03, 0x14, 0x00, '0', '5', '1', '2'};
    TFrameAddress address;
    address.netAddress = 5;
    memory->replyLength =
        static_cast<int>(BuildFrame(memory->reply, FrameLayout::Plain, address, replyBody, sizeof replyBody));

    constexpr int kWarmup = 1000;
    constexpr int kRuns = 2000000;
    for (int i = 0; i < kWarmup; ++i) connection.Exchange(kReadVersion);
    const unsigned long allocationsBefore = AllocationCount();
    const auto start = Clock::now();
    unsigned sum = 0;
    for (int i = 0; i < kRuns; ++i) sum += connection.Exchange(kReadVersion).status;
    const auto elapsed = Clock::now() - start;
    const unsigned long allocations = AllocationCount() - allocationsBefore;
    std::printf("(a) engine in memory (frame build + reply validation, plain layout)\n");
    std::printf("    %.1f ns per exchange, %.3f heap allocations per exchange (goal 0)%s\n",
                Ms(elapsed) * 1e6 / kRuns, static_cast<double>(allocations) / kRuns, sum ? " [status!]" : "");
}

// Median of `runs` exchanges of kReadVersion on a serial line to the simulator, in one reply-end mode.
double PtyExchangeMs(const char* line, bool fastEnd, int runs, uint32_t& fallbacks) {
    TConnection connection;
    connection.AdoptPort(std::make_unique<TRS232>(line));
    connection.SetFastReplyEnd(fastEnd);
    connection.SetNetAddress(5);
    connection.Port().Open();
    connection.Exchange(kReadVersion);  // warm-up
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        connection.Exchange(kReadVersion);
        times.push_back(Ms(Clock::now() - start));
    }
    fallbacks = connection.Statistics().fastEndFallbacks;
    connection.Close();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BenchPty(const std::string& bin) {
    constexpr const char* kLine = "7,9600";
    constexpr int kRuns = 40;
    Sim sim = StartSim(bin, {});
    const SerialSettings settings = ParseSerialSettings(kLine, TRS232::Defaults());
    const TSerialTimeouts t = ComputeSerialTimeouts(settings, RxFifoFactor());
    const TSerialWholeReplyEnd w = ComputeWholeReplyEnd(settings, t);
    // Request 05 03 14 00 00 00 + CRC (8 bytes); reply 05 03 14 00 "0512" + CRC (10 bytes), 10 bits a byte.
    const double wire = (8.0 + 10.0) * 10.0 * 1000.0 / 9600.0;
    const double guard = w.guardUs / 1000.0;
    uint32_t classicFallbacks = 0, fastFallbacks = 0;
    const double classic = PtyExchangeMs(kLine, false, kRuns, classicFallbacks);
    const double fast = PtyExchangeMs(kLine, true, kRuns, fastFallbacks);
    std::printf(
        "(b) exchange over a pseudo-terminal at an emulated 9600 baud (8 + 10 bytes on the wire %.2f ms), "
        "median of %d\n",
        wire, kRuns);
    std::printf(
        "    classic reply end: %.2f ms = wire + %.2f ms (end-of-reply silence %u ms; goal under wire + "
        "silence + 2 ms)%s\n",
        classic, classic - wire, t.intervalMs, classic > wire + t.intervalMs + 2 ? " GOAL MISSED" : "");
    std::printf(
        "    fast reply end:    %.2f ms = wire + %.2f ms (guard %.2f ms; goal under wire + guard + 2 ms = "
        "%.2f)%s; %.2fx the classic time, %u fallbacks\n",
        fast, fast - wire, guard, wire + guard + 2, fast > wire + guard + 2 ? " GOAL MISSED" : "",
        fast / classic, fastFallbacks);
    StopSim(sim);
}

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto us =
        (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000L + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    return static_cast<double>(us) / 1000.0;
}

void BenchWaitCpu(const std::string& bin) {
    Sim sim = StartSim(bin, {"--faults", "delay:2000*"});
    TConnection connection;
    connection.AdoptPort(std::make_unique<TRS232>("7,9600,,,,5000"));
    connection.SetNetAddress(5);
    connection.Port().Open();
    const double cpuStart = CpuMs();
    const auto start = Clock::now();
    connection.Exchange(kReadVersion);
    const double wall = Ms(Clock::now() - start);
    const double cpu = CpuMs() - cpuStart;
    std::printf(
        "(c) client waiting %.0f ms for a slow reply: %.1f ms CPU = %.2f%% of one core (goal under 2%%)\n",
        wall, cpu, 100.0 * cpu / wall);
    connection.Close();
    StopSim(sim);
}

double TcpExchangeMs(const std::string& params, int runs) {
    TConnection connection;
    connection.AdoptPort(std::make_unique<TXPort>(params));
    connection.SetNetAddress(5);
    connection.Port().Open();
    connection.Exchange(kReadVersion);  // warm-up
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        connection.Exchange(kReadVersion);
        times.push_back(Ms(Clock::now() - start));
    }
    connection.Close();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BenchTcp(const std::string& bin) {
    Sim sim = StartSim(bin, {}, true);
    const std::string& address = sim.firstLine;
    const std::string host = address.substr(0, address.rfind(':'));
    const std::string port = address.substr(address.rfind(':') + 1);
    constexpr int kRuns = 300;
    // No pre-write delay, no byte interval, no pause after connecting: the port's own cost alone.
    const double ours = TcpExchangeMs(host + "," + port + ",,0,,0,0", kRuns);
    const uint8_t frame[] = {0x05, 0x03, 0x14, 0x00, 0x00, 0x00, 0xBE, 0x41};
    const double bare = BareRoundTripMs(address, frame, sizeof frame, 10, kRuns);
    std::printf("(d) exchange over TCP on loopback against the simulator (delays 0), median of %d\n", kRuns);
    std::printf("    TXPort + engine %.3f ms, bare socket round trip %.3f ms: ratio %.2f (goal under 1.5)\n",
                ours, bare, ours / bare);
    // The default parameter text: 25 ms before every frame; what is spent beyond it is ours.
    const double defaults = TcpExchangeMs(host + "," + port + ",,,,0", 40);
    std::printf(
        "    default parameter text: %.3f ms per exchange, %.3f ms above the 25 ms pre-write delay "
        "(goal under 1 ms)\n",
        defaults, defaults - 25.0);
    StopSim(sim);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : ExecutableFolder();
    // An optional second argument names the sections to run, e.g. "ef"; all by default.
    const std::string only = argc > 2 ? argv[2] : "abcdefg";
    const auto wanted = [&](char section) { return only.find(section) != std::string::npos; };
    try {
        if (wanted('a')) BenchEngine();
        if (wanted('b')) BenchPty(bin);
        if (wanted('c')) BenchWaitCpu(bin);
        if (wanted('d')) BenchTcp(bin);
        if (wanted('e')) BenchPageReads(bin);
        if (wanted('f')) BenchGsmPage(bin);
        if (wanted('g')) BenchBusSearch(bin);
    } catch (const TError& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
