#pragma once
// The network side of the simulator: a serial-to-Ethernet converter listening on 127.0.0.1, with the
// device on its serial side. Bytes pass unchanged both ways.
//
// One client at a time, as a converter has one serial line: while a client is served, the next one's
// connection waits in the listen backlog (its connect succeeds, nothing answers) and is taken up once the
// first disconnects; what it sent meanwhile is then answered. Received bytes gather until they form a frame
// or fall silent as noise, as on the pseudo-terminal. Every piece of a reply is written on its own with
// Nagle off, so a split reply reaches the client as separate TCP segments; the noise of long:N is part of
// the reply's piece and so arrives in the same segment as the reply.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "ccsim/frame_collector.h"

namespace ccsim {

class Responder;
class StopSource;
struct Transmission;

struct TcpLineOptions {
    uint16_t port = 0;            // 0: any free port
    bool echoLine = false;        // the line repeats every received byte at once
    bool loopback = false;        // the line returns every byte; there is no device
    std::ostream* log = nullptr;  // clients, noise and line trouble, for --verbose
};

class TcpLine {
   public:
    // Listens at once; raises tsk::TError when the port cannot be had.
    explicit TcpLine(TcpLineOptions options);
    ~TcpLine();
    TcpLine(const TcpLine&) = delete;
    TcpLine& operator=(const TcpLine&) = delete;

    // The port actually listened on.
    uint16_t Port() const { return port_; }
    // "127.0.0.1:PORT".
    std::string Address() const;

    // Serves clients until stop is requested. responder may be null with loopback only.
    void Run(Responder* responder, const StopSource& stop);

   private:
    void Serve(Responder* responder, const StopSource& stop);
    void OnBytes(const uint8_t* bytes, size_t n, Responder* responder, const StopSource& stop);
    void Send(const Transmission& tx, const StopSource& stop);
    bool WriteAll(const uint8_t* bytes, size_t n, const StopSource& stop);

    TcpLineOptions options_;
    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
    FrameCollector collector_;
};

}  // namespace ccsim
