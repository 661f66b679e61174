/*
 * Implements the bench port over UDP. The seat number picks the server and, through ClouSeatPorts,
 * the local and remote ports. Open checks the server address, sends the "init" line from the
 * control port when there is one, then binds the data port that Write and Read use afterwards.
 * Only one socket is open at a time because Bind closes the previous one. Waits go through WaitFd
 * and PauseUntil, so a user cancel during any of them raises TUserAbort.
 */
#include "core/connection/clou_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <thread>

#include "core/connection/com_variants.h"
#include "core/error.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

using Ms = std::chrono::milliseconds;

constexpr auto kWritableWait = Ms(2000);
constexpr auto kAfterSend = Ms(50);
constexpr auto kAfterClose = Ms(10);
// Used when neither the caller nor the answer timeout in the settings gives a read time-out.
constexpr unsigned kDefaultReadTimeoutMs = 4000;
// After the first datagram, a gap this long ends the reply; a reply split over several datagrams
// stays together without the full time-out being waited after the last one.
constexpr unsigned kFurtherDatagramMs = 200;
// Purge takes at most this many datagrams in one go, so a flooding server cannot hold the caller.
constexpr int kPurgeLimit = 4096;

}  // namespace

const TBenchServer& ClouServerFor(int portNumber, const TBenchSettings& bench) {
    // Example: port 33 belongs to the second server, while port 32 is still on the first.
    return portNumber > kSeatsPerBenchServer ? bench.second : bench.first;
}

TClouSeatPorts ClouSeatPorts(int portNumber, const TBenchServer& server) {
    TClouSeatPorts p;
    // Seats restart at 1 on the second server, so port 35 is its seat 3.
    p.seat = portNumber > kSeatsPerBenchServer ? portNumber - kSeatsPerBenchServer : portNumber;
    const int b = server.bindPort;
    if (server.serverPort != 0) {
        p.destinationPort = server.serverPort;
        // Example with server port 10003, bind port 20000 and seat 3: frames go to 10003 from data
        // port 20004, and the init line leaves from control port 20005.
        p.controlPort = b + 2 * p.seat - 1;
        p.dataPort = b + 2 * p.seat - 2;
    } else {
        // With server port 0 there is no control port. Seat 3 with bind port 20000 sends to the
        // server's 20004 and receives on local port 20005.
        p.destinationPort = b + 2 * p.seat - 2;
        p.dataPort = b + 2 * p.seat - 1;
    }
    return p;
}

std::string ClouInitLine(const SerialSettings& s) {
    // Any parity other than odd or even is written as 'n', and the data bits are always 8 in the
    // line.
    const char parity = s.parity == kParityOdd ? 'o' : s.parity == kParityEven ? 'e' : 'n';
    return "init " + std::to_string(s.baudRate) + " " + parity + " 8 " + std::to_string(s.stopBits);
}

TClouSocketPort::TClouSocketPort(const SerialSettings& settings, const TBenchServer& server)
    : TCom(settings), server_(server) {
    if (settings_.portNumber == 0) throw TError(kSeatZeroText);
    ports_ = ClouSeatPorts(settings_.portNumber, server_);
}

TClouSocketPort::~TClouSocketPort() { CloseSocket(); }

void TClouSocketPort::CloseSocket() {
    if (!socket_.Valid()) return;
    shutdown(socket_.Get(), SHUT_RDWR);
    socket_.Reset();
    std::this_thread::sleep_for(kAfterClose);
}

void TClouSocketPort::Close() { CloseSocket(); }

void TClouSocketPort::Bind(int localPort) {
    CloseSocket();
    if (localPort < 1 || localPort > 65535) throw TError(kSocketBindText + std::to_string(localPort));
    TUniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!fd.Valid()) throw TError(kSocketCreateText);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<uint16_t>(localPort));
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        throw TError(kSocketBindText + std::to_string(localPort));
    socket_ = std::move(fd);
}

int TClouSocketPort::Open() {
    // inet_addr takes dotted text only; a name that needs the resolver would hang the window.
    in_addr address{};
    // inet_aton accepts only numeric forms, so no name lookup is made. The ports are range-checked
    // before Bind and Write cast them to 16 bits, where a larger value would wrap.
    if (inet_aton(server_.address.c_str(), &address) == 0 || server_.serverPort < 0 ||
        server_.serverPort > 65535 || ports_.destinationPort < 1 || ports_.destinationPort > 65535)
        throw TError(kBenchAddressText + server_.address + ":" + std::to_string(ports_.destinationPort));
    serverAddress_ = address.s_addr;
    if (ports_.controlPort) {
        const std::string line = ClouInitLine(settings_);
        Bind(*ports_.controlPort);
        // The init line goes out twice from the control port, which is then closed, so only the
        // data port stays bound after Open.
        for (int i = 0; i < 2; ++i)
            Write(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
        CloseSocket();
    }
    Bind(ports_.dataPort);
    return 0;
}

int TClouSocketPort::Write(const uint8_t* buf, int len) {
    // Before Open or after Close nothing is sent and 0 is returned.
    if (!socket_.Valid()) return 0;
    const WaitResult ready = WaitFd(socket_.Get(), POLLOUT, SteadyClock::now() + kWritableWait);
    if (ready == WaitResult::Aborted) throw TUserAbort();
    if (ready != WaitResult::Ready) throw TError(kDatagramSendText);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = serverAddress_;
    to.sin_port = htons(static_cast<uint16_t>(ports_.destinationPort));
    const ssize_t sent = sendto(socket_.Get(), buf, static_cast<size_t>(len), 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // Every send, the init lines included, is followed by a 50 ms pause; a cancel during it raises
    // TUserAbort, and the send result is reported only after the pause.
    if (!PauseUntil(SteadyClock::now() + kAfterSend)) throw TUserAbort();
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int TClouSocketPort::ReceiveWithin(uint8_t* buf, int size, unsigned timeoutMs) {
    const WaitResult ready = WaitFd(socket_.Get(), POLLIN, SteadyClock::now() + Ms(timeoutMs));
    if (ready == WaitResult::Aborted) throw TUserAbort();
    if (ready != WaitResult::Ready) return 0;
    // MSG_TRUNC: the datagram's whole length, so that one larger than the room is seen as cut.
    const ssize_t n = recv(socket_.Get(), buf, static_cast<size_t>(size), MSG_TRUNC);
    if (n < 0) return 0;
    // With MSG_TRUNC recv reports the datagram's full length, which is capped at the room so the
    // count never exceeds what was stored.
    return n > size ? size : static_cast<int>(n);
}

int TClouSocketPort::Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end) {
    if (!socket_.Valid() || max <= 0) return 0;
    // Example: timeoutMs 0 with answerTimeout 0 gives 4000 ms for the first datagram, and every
    // later one then gets 200 ms.
    unsigned timeout = timeoutMs != 0 ? timeoutMs : settings_.answerTimeout;
    if (timeout == 0) timeout = kDefaultReadTimeoutMs;
    int total = 0;
    while (total < max) {
        const int n = ReceiveWithin(buf + total, max - total, timeout);
        // A time-out or receive error ends the read with what has arrived; a zero-length datagram
        // also reads as 0 and ends it.
        if (n == 0) break;
        total += n;
        // A reply known whole needs no wait for further datagrams.
        if (end != nullptr && end->FastEnd() && end->Whole({buf, static_cast<size_t>(total)})) {
            end->NoteEndedEarly();
            break;
        }
        timeout = kFurtherDatagramMs;
    }
    return total;
}

void TClouSocketPort::Purge() {
    if (!socket_.Valid()) return;
    uint8_t scrap[1];
    for (int i = 0; i < kPurgeLimit; ++i) {
        // Each recv removes one whole datagram even with a 1-byte buffer, since the rest of a
        // datagram is discarded; the loop ends when none is left.
        if (recv(socket_.Get(), scrap, sizeof scrap, MSG_DONTWAIT | MSG_TRUNC) < 0) break;
    }
}

std::unique_ptr<TPort> CreateClouPort(std::string_view params, const std::string& settingsFile) {
    const SerialSettings settings = ParseSerialSettings(params, TRS232::Defaults());
    const TBenchSettings bench = ReadBenchSettings(settingsFile);
    // The server is picked from the seat number here, and the port keeps its own copy of just that
    // server's settings.
    return std::make_unique<TClouSocketPort>(settings, ClouServerFor(settings.portNumber, bench));
}

}  // namespace tsk
