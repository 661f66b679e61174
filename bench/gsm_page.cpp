#include "gsm_page.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_sim.h"
#include "core/connection/com_variants.h"
#include "core/connection/xport.h"
#include "core/controller_pages/gsm_page.h"
#include "core/error.h"
#include "core/protocol/device.h"
#include "line_floor.h"

namespace tsk::bench {
namespace {

constexpr const char* kLine = "7,9600";
constexpr int kRuns = 3;
constexpr double kClassicGoal = 1.10;
// The GSM page's replies are long: its wire time alone is above half the classic floor, so the fast end is
// held to the wire time plus the guard and 2 ms per reply instead.
constexpr double kFastGoal = 0.65;

// Commands each operation requires, each behind its pre-command. The GSM blocks: APN, user and password of
// both slots (6), radio access (2), check method (2), SMTP server (2), secure mode (2), SMTP user, password,
// sender name and e-mail (8), TCP-server port (2), timeouts (2), the two protocol addresses (2), NTP
// server (2), UTC offset (2), and per recipient its address, flags and three selection records (20) plus
// the flags of slot 1 (1).
constexpr size_t kGsmBlocks = 6 + 2 + 2 + 2 + 2 + 8 + 2 + 2 + 2 + 2 + 2 + 21;
// Read: identification, firmware, capability, modem identification, serial number, the blocks.
constexpr size_t kReadFrames = (5 + kGsmBlocks) * 2;
// Write: identification, firmware, the modem's class, capability, modem identification, serial number,
// the password, the blocks, the end of the session.
constexpr size_t kWriteFrames = (6 + 1 + kGsmBlocks + 1) * 2;

using Clock = std::chrono::steady_clock;

double MedianMs(const std::function<void()>& operation, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        operation();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void SerialRuns(const std::string& bin) {
    TSerialBenchLine line(bin, {}, kLine);
    TGsmPage page(line.Device());
    std::printf("(f) GSM page over a pseudo-terminal at an emulated 9600 baud, median of %d\n", kRuns);
    line.ReportBothReplyEnds({{"read", [&] { page.Read(); }, kReadFrames},
                              {"write",
                               [&] {
                                   if (!page.Write()) throw TError("the write was declined");
                               },
                               kWriteFrames}},
                             kClassicGoal, kFastGoal, kRuns);
}

void TcpRuns(const std::string& bin) {
    Sim sim = StartSim(bin, {}, true);
    const std::string& address = sim.firstLine;
    const std::string host = address.substr(0, address.rfind(':'));
    const std::string port = address.substr(address.rfind(':') + 1);
    // What one exchange costs on loopback by itself (before our port takes the simulator's one client
    // place): the floor of a frame over TCP.
    const uint8_t frame[] = {0x05, 0x03, 0x14, 0x00, 0x00, 0x00, 0xBE, 0x41};
    const double bare = BareRoundTripMs(address, frame, sizeof frame, 10, 300);
    TDevice device;
    TLineTally tally;
    // No pre-write delay, no byte interval, no pause after connecting: the exchanges alone.
    device.Connection().AdoptPort(std::make_unique<TXPort>(host + "," + port + ",,0,,0,0"));
    device.Connection().SetNetAddress(5);
    device.Connection().Port().Open();
    device.Connection().SetTrace(&tally);
    TGsmPage page(device);
    try {
        std::printf(
            "    over TCP on loopback (delays 0), median of %d; bare socket round trip %.3f ms per frame:\n",
            kRuns, bare);
        for (const bool write : {false, true}) {
            const double ms = MedianMs(
                [&] {
                    tally.Clear();
                    if (!write) {
                        page.Read();
                    } else if (!page.Write()) {
                        throw TError("the write was declined");
                    }
                },
                kRuns);
            const size_t required = write ? kWriteFrames : kReadFrames;
            const double floor = bare * static_cast<double>(required);
            std::printf(
                "    %s: %.1f ms, %.3f ms per frame, ratio %.2f to the bare round trips; %zu frames sent, "
                "%zu required%s\n",
                write ? "write" : "read", ms, ms / static_cast<double>(tally.sent.size()), ms / floor,
                tally.sent.size(), required, tally.sent.size() == required ? "" : " GOAL MISSED");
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

}  // namespace

void BenchGsmPage(const std::string& bin) {
    SerialRuns(bin);
    TcpRuns(bin);
}

}  // namespace tsk::bench
