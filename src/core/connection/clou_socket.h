#pragma once
// The test-bench port: frames travel as UDP datagrams to the bench's seat server, replies come back on a
// local port that depends on the seat. The serial settings describe the meter's line on the bench (sent in
// the "init" line); their port number is the seat.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/connection/clou_settings.h"
#include "core/connection/com.h"
#include "core/connection/tcp_socket.h"

namespace tsk {

inline constexpr const char* kSeatZeroText = "Номер последовательного порта не может быть нулевым";
inline constexpr const char* kSocketCreateText = "Ошибка создания сокета";
inline constexpr const char* kSocketBindText = "Ошибка подключения сокета к логическому порту: ";
inline constexpr const char* kDatagramSendText = "Проблемы с передачей данных";
inline constexpr const char* kBenchAddressText = "Неверный адрес сервера стенда CLOU: ";

// The ports one seat uses. No control port: no "init" line is sent.
struct TClouSeatPorts {
    int seat = 0;  // 1..32 on its server
    int destinationPort = 0;
    std::optional<int> controlPort;
    int dataPort = 0;
};

// Seat s on a server with bind port B: server port given, frames go to it from B + 2s - 2 and the "init"
// line from B + 2s - 1; server port 0, frames go to the server's B + 2s - 2 and replies come to B + 2s - 1.
TClouSeatPorts ClouSeatPorts(int portNumber, const TBenchServer& server);

// The "init" line: "init 9600 e 8 1".
std::string ClouInitLine(const SerialSettings& settings);

// The server a port number belongs to: up to 32 the first, above it the second.
const TBenchServer& ClouServerFor(int portNumber, const TBenchSettings& bench);

class TClouSocketPort : public TCom {
   public:
    // Raises "Номер последовательного порта не может быть нулевым" for port number 0.
    TClouSocketPort(const SerialSettings& settings, const TBenchServer& server);
    ~TClouSocketPort() override;

    // Sends the "init" line twice from the control port (when there is one), then binds the data port.
    // An address that is not dotted IPv4 text fails here with "Неверный адрес сервера стенда CLOU: ...".
    int Open() override;
    void Close() override;
    // One datagram; raises "Проблемы с передачей данных" when the socket does not become writable in 2 s.
    // -1 when the send fails.
    int Write(const uint8_t* buf, int len) override;
    // The first datagram within the time-out (0: the answer timeout, else 4000 ms), then any further ones
    // each within 200 ms of the one before.
    // With end, a reply it finds whole ends the read at once.
    int Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end = nullptr) override;
    // Discards every datagram received and not read yet, so that a late reply to an earlier request is
    // never taken for the reply to the next one.
    void Purge() override;
    PortKind Kind() const override { return PortKind::Clou; }
    bool SameSettings(const TPort&) const override { return true; }

    const TClouSeatPorts& Ports() const { return ports_; }
    bool IsBound() const { return socket_.Valid(); }

   private:
    void Bind(int localPort);
    void CloseSocket();
    int ReceiveWithin(uint8_t* buf, int size, unsigned timeoutMs);

    TBenchServer server_;
    TClouSeatPorts ports_;
    TUniqueFd socket_;
    uint32_t serverAddress_ = 0;  // network byte order
};

// The port of a "CLOU" profile: the parameter text as for RS232, the servers from the settings file.
std::unique_ptr<TPort> CreateClouPort(std::string_view params, const std::string& settingsFile);

}  // namespace tsk
