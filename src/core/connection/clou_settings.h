#pragma once
// The test bench's seat servers, section "clou" of the settings file.
#include <string>

namespace tsk {

// One seat server: its IPv4 address, its UDP port (0: one port per seat) and the first of our local ports.
struct TBenchServer {
    std::string address;
    int serverPort = 10003;
    int bindPort = 0;

    friend bool operator==(const TBenchServer&, const TBenchServer&) = default;
};

struct TBenchSettings {
    TBenchServer first{"192.168.10.1", 10003, 20000};
    TBenchServer second{"192.168.10.2", 10003, 30000};

    friend bool operator==(const TBenchSettings&, const TBenchSettings&) = default;
};

// Seats above this number are on the second server.
inline constexpr int kSeatsPerBenchServer = 32;

// Keys "server_ip_adr", "server_port", "bind_port" and the same with "2" for the second server; missing
// keys keep the defaults above.
TBenchSettings ReadBenchSettings(const std::string& settingsFile);

}  // namespace tsk
