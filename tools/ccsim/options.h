#pragma once
// The ccsim command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ccsim/bench_control.h"
#include "ccsim/device_state.h"
#include "ccsim/faults.h"
#include "ccsim/gsm_module.h"
#include "ccsim/hayes_modem.h"
#include "ccsim/seed_archive.h"

namespace ccsim {

// One bench server of --bench: its port (0: one port per seat) and its first local port.
struct BenchServerSpec {
    uint16_t serverPort = 0;
    uint16_t bindPort = 0;
};

struct BenchControlOption {
    std::string title;
    ControlAnswer answer = ControlAnswer::Correct;
};

struct Options {
    std::string statePath;
    std::optional<uint8_t> address;      // overrides the state file's
    std::optional<SerialNumber> serial;  // overrides the state file's
    std::vector<SerialNumber> bus;       // several devices on the line, one per serial number
    std::optional<uint32_t> baud;        // nullopt: the client's line settings; 0: no pacing
    bool parity = false;                 // count a parity bit the pseudo-terminal cannot show
    std::string linkPath;
    std::optional<uint16_t> tcpPort;  // serve as a serial-to-Ethernet converter instead of a pty
    bool echoLine = false;
    bool loopback = false;
    FaultQueue faults;
    uint8_t preCommandStatus = 0;
    std::optional<ArchiveFill> archive;  // replaces both archives of the state at start
    GsmOptions gsm;
    bool modem = false;  // a Hayes modem on the pseudo-terminal, the device at the far end of its calls
    std::deque<DialOutcome> dials;
    ModemBehaviour modemBehaviour = ModemBehaviour::Normal;
    uint32_t ringMs = 300;
    std::vector<BenchServerSpec> benches;  // up to two bench seat servers
    std::optional<BenchControlOption> benchControl;
    bool verbose = false;
    bool help = false;
};

// Raises std::invalid_argument with a message for the user on any usage error.
Options ParseOptions(int argc, const char* const* argv);

std::string UsageText();

}  // namespace ccsim
