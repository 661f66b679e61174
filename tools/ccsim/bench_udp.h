#pragma once
// A test bench's seat server: UDP on 127.0.0.1, a simulated meter with the controller behind it on every
// seat. Each seat's device has the serial number <server><seat, 7 digits> ("10000003": server 1, seat 3).
//
// With a server port every seat talks to that one port and the seat is told by the sender's port (frames
// from bind + 2s - 2, the "init" line from bind + 2s - 1). Without one (0) the server listens on
// bind + 2s - 2 for seat s. Replies go back to the sender of the frame, a split reply as one datagram per
// piece, a delayed one later, without holding up the other seats.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ccsim/faults.h"

namespace ccsim {

class StopSource;

struct BenchServerOptions {
    int number = 1;           // 1 or 2: the first digit of the seats' serial numbers
    uint16_t serverPort = 0;  // 0: one port per seat
    uint16_t bindPort = 20000;
    int seats = 32;
    FaultQueue faults;  // applied to each seat's frames in turn
    std::ostream* log = nullptr;
};

class BenchServer {
   public:
    // Binds its sockets at once; raises tsk::TError when a port cannot be had.
    explicit BenchServer(BenchServerOptions options);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // "127.0.0.1:PORT/BIND", PORT 0 for one port per seat.
    std::string Address() const;
    void Run(const StopSource& stop);

    // For tests in the same process.
    int InitLines(int seat) const;
    std::string LastInitLine(int seat) const;
    int Frames(int seat) const;
    // Waits until count reply datagrams have left (at most timeoutMs); false when they have not.
    bool WaitForReplies(int count, int timeoutMs) const;

   private:
    struct Seat;
    struct Pending;
    void OnDatagram(int socketIndex, const uint8_t* bytes, size_t n, const void* from, unsigned fromLen);
    int SeatOf(int socketIndex, uint16_t fromPort) const;

    BenchServerOptions options_;
    std::vector<int> sockets_;
    std::vector<std::unique_ptr<Seat>> seats_;
    std::vector<Pending> pending_;
    int replies_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable repliesSent_;
};

}  // namespace ccsim
