#pragma once
// The simulator as a child process for the line figures, with a settings file that maps COM7 to its line.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsk::bench {

struct Sim {
    pid_t pid = -1;
    std::string dir;
    std::string link;
    std::string firstLine;  // the slave path, or 127.0.0.1:PORT over TCP
};

// Starts bin/ccsim with extra arguments, on a pseudo-terminal linked as dir/ttyCC (or on TCP), and
// points the settings file at it. Returns once the simulator has printed its line.
Sim StartSim(const std::string& bin, const std::vector<std::string>& extra, bool tcp = false);
void StopSim(Sim& sim);

// A request and its reply of replyLength bytes over a bare socket to address (HOST:PORT): what a round trip
// on loopback costs by itself, median of runs.
double BareRoundTripMs(const std::string& address, const uint8_t* frame, size_t length, size_t replyLength,
                       int runs);

}  // namespace tsk::bench
