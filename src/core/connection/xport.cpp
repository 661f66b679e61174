#include "core/connection/xport.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <limits>

#include "core/connection/str_prm.h"
#include "core/error.h"
#include "core/text/integer_text.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

using Ms = std::chrono::milliseconds;

// Purge takes at most this much in one go, so a peer that floods the line cannot hold the caller.
constexpr size_t kPurgeLimit = 64 * 1024;

// Shows a text in the wait window, if there is one, and puts the old text back on every way out.
class WaitTextScope {
   public:
    explicit WaitTextScope(const std::string& text) : ui_(UserInterface()), shown_(ui_.HasWaitWindow()) {
        if (!shown_) return;
        saved_ = ui_.WaitText();
        ui_.SetWaitText(text);
    }
    ~WaitTextScope() { Restore(); }
    WaitTextScope(const WaitTextScope&) = delete;
    WaitTextScope& operator=(const WaitTextScope&) = delete;

    void Restore() {
        if (!shown_) return;
        shown_ = false;
        ui_.SetWaitText(saved_);
    }

   private:
    TUserInterface& ui_;
    bool shown_;
    std::string saved_;
};

}  // namespace

TcpSettings ParseTcpSettings(std::string_view params) {
    TcpSettings settings;
    TStrPrm prm(params);
    prm.NextToken(settings.host);
    prm.NextToken(settings.portText);
    const std::pair<uint32_t*, const char*> times[] = {
        {&settings.answerTimeout, "время ожидания ответа"},
        {&settings.byteInterval, "межбайтовый интервал"},
        {&settings.connectTimeout, "время установления соединения"},
        {&settings.postConnectDelay, "пауза после соединения"},
        {&settings.preWriteDelay, "пауза перед передачей"},
    };
    for (const auto& [field, name] : times) {
        int64_t value = 0;
        // A negative time, or one wider than 32 bits, would wrap round to weeks of waiting: it keeps the
        // default like any other unusable field. A long one that fits is no one's intent: it is refused,
        // since batch mode could not cancel the wait.
        if (prm.ReadNumber(value, 0, std::numeric_limits<uint32_t>::max()) != TStrPrm::Number::kRead)
            continue;
        if (value > kMaxTcpTimeMs) {
            throw TError(std::string(kTcpSettingsErrorText) + ": " + name + " вне диапазона 0.." +
                         std::to_string(kMaxTcpTimeMs) + " мс");
        }
        *field = static_cast<uint32_t>(value);
    }
    return settings;
}

std::optional<uint16_t> TcpPortNumber(std::string_view portText) {
    if (const auto value = ParseDecimal(portText, 1, std::numeric_limits<uint16_t>::max())) {
        return static_cast<uint16_t>(*value);
    }
    // A number out of range, however many digits, is no port; text that is no number means the default.
    if (IsDecimalText(portText)) return std::nullopt;
    return kDefaultTcpPort;
}

TXPort::TXPort(std::string_view params) : TXPort(ParseTcpSettings(params)) {}

TXPort::TXPort(const TcpSettings& settings) : tcp_(settings) {}

TXPort::~TXPort() { TXPort::Close(); }

int TXPort::Open() {
    if (connected_) return 0;
    Close();
    const std::string target = Target();
    TConnectResult result;
    {
        WaitTextScope waitText(kTcpConnectingText + target);
        const auto deadline = SteadyClock::now() + Ms(tcp_.connectTimeout);
        // A port number out of range is refused here rather than quietly replaced by the default.
        if (const auto port = TcpPortNumber(tcp_.portText)) result = ConnectTcp(tcp_.host, *port, deadline);
    }
    switch (result.status) {
        case ConnectStatus::Connected: break;
        case ConnectStatus::Aborted: throw TUserAbort();
        case ConnectStatus::Failed: throw TError(kTcpConnectErrorText + target);
    }
    socket_ = std::move(result.socket);
    // Gives the converter time to settle before the first frame. A cancel only shortens the wait.
    PauseUntil(SteadyClock::now() + Ms(tcp_.postConnectDelay));
    connected_ = true;
    return 0;
}

void TXPort::Close() {
    socket_.Reset();
    connected_ = false;
}

int TXPort::Write(const uint8_t* buf, int len) {
    if (!socket_.Valid() || buf == nullptr || len <= 0) return 0;
    if (!PauseUntil(SteadyClock::now() + Ms(tcp_.preWriteDelay))) throw TUserAbort();
    const auto deadline = SteadyClock::now() + Ms(kTcpStreamTimeoutMs);
    int sent = 0;
    while (sent < len) {
        const ssize_t n =
            send(socket_.Get(), buf + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            switch (WaitFd(socket_.Get(), POLLOUT, deadline)) {
                case WaitResult::Ready: continue;
                case WaitResult::TimedOut: return 0;
                case WaitResult::Aborted: throw TUserAbort();
            }
        }
        return 0;  // the peer is gone
    }
    return sent;
}

int TXPort::Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end) {
    if (!socket_.Valid() || buf == nullptr || max <= 0) return 0;
    const uint32_t firstWait = timeoutMs != 0 ? timeoutMs : tcp_.answerTimeout;
    const uint32_t gap = tcp_.byteInterval != 0 ? tcp_.byteInterval : kTcpStreamTimeoutMs;
    auto deadline = SteadyClock::now() + Ms(firstWait);
    int held = 0;
    for (;;) {
        switch (WaitFd(socket_.Get(), POLLIN, deadline)) {
            case WaitResult::Ready: break;
            case WaitResult::TimedOut: return held;
            case WaitResult::Aborted: throw TUserAbort();
        }
        const ssize_t n = recv(socket_.Get(), buf + held, static_cast<size_t>(max - held), MSG_DONTWAIT);
        if (n > 0) {
            held += static_cast<int>(n);
            if (held >= max || (end && end->EndsWithCheck({buf, static_cast<size_t>(held)}))) return held;
            deadline = SteadyClock::now() + Ms(gap);
            continue;
        }
        if (n == 0) return held;  // the peer closed: what came is all there will be
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return held;
    }
}

void TXPort::Purge() {
    if (!socket_.Valid()) return;
    uint8_t sink[512];
    for (size_t taken = 0; taken < kPurgeLimit;) {
        const ssize_t n = recv(socket_.Get(), sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0) {
            taken += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

bool TXPort::SameSettings(const TPort& other) const {
    const auto* xport = dynamic_cast<const TXPort*>(&other);
    return xport != nullptr && xport->tcp_ == tcp_;
}

}  // namespace tsk
