/*
 * Measures the controller search in two ways. ProbeCounts builds in-process buses of devices with
 * distinct random serial numbers, runs a whole search through a responder over a direct port, and
 * prints probes per device beside TreeLeast's lower bound. ProbeTime starts the simulator with one
 * device on a pseudo-terminal and times single probes that the device answers. The fixed seed
 * keeps the serial numbers, and so the counts, the same from run to run.
 */
#include "bus_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_sim.h"
#include "ccsim/device_model.h"
#include "ccsim/direct_port.h"
#include "ccsim/responder.h"
#include "core/protocol/connection.h"
#include "core/protocol/controller_search.h"
#include "core/protocol/frame.h"

namespace tsk::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> RandomSerials(size_t count, std::mt19937& random) {
    // Eight-digit numbers printed zero-padded, e.g. 42 becomes "00000042"; the nine-byte buffer
    // holds eight digits and the terminator.
    std::uniform_int_distribution<uint32_t> number(0, 99999999);
    std::set<std::string> serials;
    while (serials.size() < count) {
        char text[9];
        std::snprintf(text, sizeof text, "%08u", number(random));
        // The set drops duplicates, so drawing goes on until there are count distinct serials,
        // returned in sorted order.
        serials.insert(text);
    }
    return {serials.begin(), serials.end()};
}

// Every candidate at the first position, and every candidate below each prefix that two or more of the
// serial numbers share: the tree can tell those devices apart no other way.
size_t TreeLeast(const std::vector<std::string>& serials) {
    size_t shared = 0;
    // Prefixes of every length short of a whole serial number.
    for (size_t length = 1; length < kSerialNumberLength; ++length) {
        std::set<std::string> seen, twice;
        for (const auto& serial : serials) {
            const std::string prefix = serial.substr(0, length);
            // A failed insert means the prefix was seen before, so twice collects each prefix
            // shared by two or more serials once.
            if (!seen.insert(prefix).second) twice.insert(prefix);
        }
        shared += twice.size();
    }
    // Ten candidates per position: e.g. "12345678" and "12399999" share "1", "12" and "123", so 10
    // * (1 + 3) = 40.
    return 10 * (1 + shared);
}

struct BusRun {
    size_t found = 0;
    uint32_t probes = 0;
};

BusRun SearchBus(const std::vector<std::string>& serials) {
    std::vector<std::unique_ptr<ccsim::DeviceModel>> devices;
    std::vector<ccsim::DeviceModel*> line;
    for (const auto& serial : serials) {
        // Each model is owned by devices; line holds plain pointers that stay valid while devices
        // lives, which covers the search below.
        ccsim::DeviceState state = ccsim::FactoryState();
        state.identity.serialNumber = ccsim::ToSerialNumber(serial);
        devices.push_back(std::make_unique<ccsim::DeviceModel>(std::move(state)));
        line.push_back(devices.back().get());
    }
    ccsim::Responder responder(line, ccsim::FaultQueue());
    TConnection connection;
    connection.AdoptPort(std::make_unique<ccsim::DirectPort>(responder));
    TControllerSearch search(connection);
    // A cancellation check that never cancels, so the search runs to its end.
    search.SetCancelled([] { return false; });
    search.Search(MakeSearchBounds("", ""));
    return {search.Found().size(), search.ProbeCount()};
}

void ProbeCounts() {
    std::printf(
        "(g) controller search on simulated buses of devices with random serial numbers (fixed seed)\n");
    std::printf("    devices  found  probes  per device  tree least\n");
    std::mt19937 random(550);
    // The one generator continues across bus sizes, so the ten-device serials are drawn after the
    // one-device serial.
    for (const size_t count : {1, 10, 100}) {
        const std::vector<std::string> serials = RandomSerials(count, random);
        const BusRun run = SearchBus(serials);
        std::printf("    %7zu  %5zu  %6u  %10.1f  %10zu\n", count, run.found, run.probes,
                    static_cast<double>(run.probes) / static_cast<double>(count), TreeLeast(serials));
    }
}

void ProbeTime(const std::string& bin) {
    constexpr int kBaud = 9600;
    constexpr int kTimeoutMs = 2000;
    // The simulator's bus holds one device, whose serial number the probes below look for.
    Sim sim = StartSim(bin, {"--bus", "34567890", "--baud", std::to_string(kBaud)});
    TConnection connection;
    TControllerSearch search(connection);
    search.SetTimeout(kTimeoutMs);
    search.SetCancelled([] { return false; });
    connection.Connect("RS485[0,0,34567890,0](7,9600,,,,2000)");
    search.Search(MakeSearchBounds("3456789", "3456789"));  // warm-up: finds the device in 8 probes
    constexpr int kRuns = 30;
    std::vector<double> times;
    int answered = 0;
    for (int i = 0; i < kRuns; ++i) {
        // The serial number is set again before each probe, so every run sends the same request.
        connection.SetSerialNumber("3456789?");
        const auto start = Clock::now();
        search.Probe();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Counts the runs out of 30 in which the probe reported an answer.
        answered += search.FoundFlag() ? 1 : 0;
    }
    connection.Close();
    StopSim(sim);
    // Sorted, so index 15 is the median and the last element the slowest probe.
    std::sort(times.begin(), times.end());
    // Request and reply are 18 bytes each in the serial layout; 10 bits a byte.
    const double replyWire = 18.0 * 10.0 * 1000.0 / kBaud;
    std::printf(
        "    probe a device answers, pseudo-terminal at an emulated %d baud, time-out %d ms (%d/%d "
        "answered):\n",
        kBaud, kTimeoutMs, answered, kRuns);
    std::printf(
        "    median %.2f ms, max %.2f; the reply's 18 bytes take %.2f ms on the wire (%.2f with the "
        "request's)\n",
        times[times.size() / 2], times.back(), replyWire, 2 * replyWire);
}

}  // namespace

void BenchBusSearch(const std::string& bin) {
    ProbeCounts();
    ProbeTime(bin);
}

}  // namespace tsk::bench
