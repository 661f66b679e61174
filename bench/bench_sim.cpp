/*
 * Launches the ccsim simulator as a child process, either on a pseudo-terminal link inside a fresh
 * temporary folder or on TCP, and returns only once the simulator has printed its first line.
 * StartSim also writes a settings file in that folder mapping COM7 to the link and points the
 * settings path at it, so later connections to COM7 reach the simulator. StopSim must follow to
 * end the child and remove that file and folder. BareRoundTripMs times one request over a plain
 * socket as the baseline for the TCP figures.
 */
#include "bench_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/error.h"
#include "core/protocol/frame.h"
#include "core/settings_path.h"

namespace tsk::bench {

Sim StartSim(const std::string& bin, const std::vector<std::string>& extra, bool tcp) {
    Sim sim;
    char tmpl[] = "/tmp/tsk550-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why the template is a writable array rather
    // than a literal.
    sim.dir = mkdtemp(tmpl);
    sim.link = sim.dir + "/ttyCC";
    int out[2];
    if (pipe(out) != 0) throw TError("pipe");
    sim.pid = fork();
    if (sim.pid == 0) {
        // The child's standard output goes into the pipe, so the simulator's first printed line
        // reaches the parent.
        dup2(out[1], 1);
        std::vector<std::string> args = {bin + "/ccsim"};
        if (tcp) {
            args.insert(args.end(), {"--tcp", "0"});
        } else {
            args.insert(args.end(), {"--link", sim.link});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // If execv returns it has failed, and _exit leaves the child without running the parent's
        // destructors or flushing its stdio buffers.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Closing the parent's copy of the write end lets read see end of file if the child exits
    // before printing a newline.
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') sim.firstLine += c;
    close(out[0]);
    // The settings file is written with CR LF line ends.
    std::ofstream(sim.dir + "/tsk550.cfg") << "[ports]\r\nCOM7=" << sim.link << "\r\n";
    SetSettingsFilePath(sim.dir + "/tsk550.cfg");
    return sim;
}

void StopSim(Sim& sim) {
    kill(sim.pid, SIGTERM);
    // Waiting reaps the child; the file goes before rmdir because rmdir removes only empty
    // folders.
    waitpid(sim.pid, nullptr, 0);
    std::remove((sim.dir + "/tsk550.cfg").c_str());
    rmdir(sim.dir.c_str());
}

// The same request and reply over a bare socket: what a round trip on loopback costs by itself.
double BareRoundTripMs(const std::string& address, const uint8_t* frame, size_t length, size_t replyLength,
                       int runs) {
    // The last colon separates host from port.
    const auto colon = address.rfind(':');
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(colon + 1))));
    inet_pton(AF_INET, address.substr(0, colon).c_str(), &to.sin_addr);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    // With Nagle's algorithm off, the small frame is sent at once instead of being held back,
    // which would add delay to every round trip.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        throw tsk::TError("bare connect failed");
    std::vector<double> times;
    uint8_t reply[tsk::kFrameBufferSize];
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        if (send(fd, frame, length, 0) != static_cast<ssize_t>(length)) throw tsk::TError("bare send failed");
        size_t got = 0;
        // A reply may arrive in several pieces, so recv repeats until at least replyLength bytes
        // have come.
        while (got < replyLength) {
            const ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
            if (n <= 0) throw tsk::TError("bare recv failed");
            got += static_cast<size_t>(n);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    close(fd);
    std::sort(times.begin(), times.end());
    // Median of the sorted times: with 300 runs, index 150; runs must be at least one.
    return times[times.size() / 2];
}

}  // namespace tsk::bench
