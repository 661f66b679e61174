#pragma once
// The serial-to-Ethernet converter port: a TCP client connection over which request and reply frames pass
// unchanged. A read ends the moment the reader's test says the bytes held end with their check value, so
// an exchange never waits out a time-out when the reply is whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/connection/port.h"
#include "core/connection/tcp_socket.h"

namespace tsk {

inline constexpr uint16_t kDefaultTcpPort = 10001;
// Limit of one send, and of the wait for further bytes of an incomplete reply when the byte interval is 0.
inline constexpr uint32_t kTcpStreamTimeoutMs = 10000;

// Longest time a TCP parameter may give: ten minutes. Waits beyond it are typos, and batch mode cannot
// cancel them.
inline constexpr int64_t kMaxTcpTimeMs = 10 * 60 * 1000;
inline constexpr const char* kTcpSettingsErrorText = "Ошибка задания параметров порта TCP";

struct TcpSettings {
    std::string host;
    std::string portText;           // kept as given; converted when connecting (see TcpPortNumber)
    uint32_t answerTimeout = 5000;  // ms to the first reply byte when the caller gives 0
    uint32_t byteInterval = 0;      // ms of silence that end an incomplete reply; 0: kTcpStreamTimeoutMs
    uint32_t connectTimeout = 10000;
    uint32_t postConnectDelay = 200;
    uint32_t preWriteDelay = 25;  // before every frame sent

    friend bool operator==(const TcpSettings&, const TcpSettings&) = default;
};

// The parameter text: host, port, answer timeout, byte interval, connect timeout, post-connect delay,
// pre-write delay, comma-separated. A missing, empty or non-numeric time (or one outside 0..2^32-1)
// keeps its default. A time above kMaxTcpTimeMs raises TError (kTcpSettingsErrorText, the field, its range).
TcpSettings ParseTcpSettings(std::string_view params);

// The port number a port text stands for: kDefaultTcpPort when it is empty or not a decimal number;
// nullopt for a number outside 1..65535, which no connection can use.
std::optional<uint16_t> TcpPortNumber(std::string_view portText);

inline constexpr const char* kTcpConnectErrorText = "Нет соединения TCP: ";
inline constexpr const char* kTcpConnectingText = "Соединение TCP: ";

class TXPort : public TPort {
   public:
    explicit TXPort(std::string_view params);
    explicit TXPort(const TcpSettings& settings);
    ~TXPort() override;

    // Connects within the connect timeout, the wait window showing "Соединение TCP: host:port" meanwhile,
    // then lets the post-connect delay pass (a cancel only shortens it). Opening a connected port does
    // nothing. TError "Нет соединения TCP: host:port" on failure (also for a port number out of range),
    // "Обмен прерван пользователем !" when the user cancels the connect.
    int Open() override;
    void Close() override;
    // After the pre-write delay, sends the whole buffer within kTcpStreamTimeoutMs; 0 on any failure.
    // Raises the user-abort error when cancelled.
    int Write(const uint8_t* buf, int len) override;
    // Waits up to timeoutMs (0: the answer timeout) for the first bytes, then collects until max bytes are
    // held, end says the bytes held end with their check value, the byte interval passes in silence, or
    // the peer closes. Returns what is held; raises the user-abort error when cancelled.
    int Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end = nullptr) override;
    // Discards everything already received and not yet read.
    void Purge() override;
    PortKind Kind() const override { return PortKind::XPort; }
    bool SameSettings(const TPort& other) const override;

    // Set by a successful Open, cleared by Close only: a peer that hung up leaves it set.
    bool IsConnected() const { return connected_; }
    const TcpSettings& Tcp() const { return tcp_; }

   private:
    std::string Target() const { return tcp_.host + ":" + tcp_.portText; }

    TcpSettings tcp_;
    TUniqueFd socket_;
    bool connected_ = false;
};

}  // namespace tsk
