#include "core/connection/modem.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/connection/tcp_socket.h"
#include "core/error.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

constexpr uint32_t kLineAnswerTimeoutMs = 5000;
constexpr uint32_t kLineByteIntervalMs = 12;
constexpr unsigned kInitTimeoutSeconds = 5;
constexpr unsigned kHangUpTimeoutSeconds = 5;
constexpr auto kAfterAnswer = std::chrono::milliseconds(300);
// The escape sequence needs this much silence before "+++" (the modem's S12 guard time).
constexpr auto kEscapeGuard = std::chrono::milliseconds(1000);
// A modem busy dialling takes any character as "stop"; give it a moment before the hang-up command.
constexpr auto kBreakOffPause = std::chrono::milliseconds(200);
constexpr int kMaxFurtherAnswers = 10;

// Blanks and control characters off both ends, as the modem's lines are compared.
std::string TrimLine(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Lets time pass while the window stays responsive; a cancel ends the pause with the user-abort error.
void Pause(std::chrono::milliseconds ms) {
    if (!PauseUntil(SteadyClock::now() + ms)) throw TUserAbort();
}

// While a call is being hung up the cancel button must not leave the line off-hook: events are still
// processed, but the cancel flag reads false.
class TNoCancelScope : public TUserInterface {
   public:
    TNoCancelScope() : outer_(UserInterface()) { SetUserInterface(this); }
    ~TNoCancelScope() override { SetUserInterface(&outer_); }
    TNoCancelScope(const TNoCancelScope&) = delete;
    TNoCancelScope& operator=(const TNoCancelScope&) = delete;

    bool CheckAbort() override {
        outer_.CheckAbort();
        return false;
    }
    bool HasWaitWindow() const override { return outer_.HasWaitWindow(); }
    void SetWaitText(const std::string& text) override { outer_.SetWaitText(text); }
    std::string WaitText() const override { return outer_.WaitText(); }

   private:
    TUserInterface& outer_;
};

void ShowWaitText(const std::string& text) {
    if (UserInterface().HasWaitWindow()) UserInterface().SetWaitText(text);
}

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

TDialAnswer ClassifyDialAnswer(std::string_view answer) {
    if (Contains(answer, "CONNECT")) return TDialAnswer::Connected;
    if (Contains(answer, "RINGING")) return TDialAnswer::KeepWaiting;
    if (Contains(answer, "NO CARRIER")) return TDialAnswer::NoCarrier;
    if (Contains(answer, "BUSY")) return TDialAnswer::Busy;
    // Hayes and V.250 modems spell it without the blank; older manuals with it.
    if (Contains(answer, "NO DIAL TONE") || Contains(answer, "NO DIALTONE")) return TDialAnswer::NoDialTone;
    if (Contains(answer, "NO ANSWER")) return TDialAnswer::NoAnswer;
    if (Contains(answer, "ERROR")) return TDialAnswer::Error;
    return TDialAnswer::KeepWaiting;
}

SerialSettings ModemLineSettings(const TModemPrm& prm) {
    SerialSettings s;
    s.portNumber = prm.portNumber;
    s.baudRate = prm.baudRate;
    s.parity = kParityNone;
    s.handshake = kHandshakeNone;
    s.stopBits = 1;
    s.answerTimeout = kLineAnswerTimeoutMs;
    s.byteInterval = kLineByteIntervalMs;
    s.echoCheck = 0;
    return s;
}

TModem::TModem(std::string_view params) : TModem(ParseModemParams(params)) {}

TModem::TModem(const TModemPrm& prm) : prm_(prm), line_(ModemLineSettings(prm)) {}

TModem::~TModem() {
    try {
        TModem::Close();
    } catch (...) {
        // A destructor has no one to tell; Close already released the line.
    }
}

bool TModem::SameSettings(const TPort& other) const {
    const auto* modem = dynamic_cast<const TModem*>(&other);
    return modem != nullptr && modem->prm_ == prm_;
}

bool TModem::LineUp() {
    if (!prm_.useRlsd) return state_ == TModemState::Connected;
    const std::optional<bool> carrier = line_.CarrierDetect();
    if (carrier) return *carrier;
    if (!carrierNoticeGiven_) {
        carrierNoticeGiven_ = true;
        UserInterface().Notice(kNoCarrierLinesText);
    }
    return state_ == TModemState::Connected;
}

std::string TModem::SendAT(std::string_view command, unsigned timeoutSeconds) {
    const std::string body = TrimLine(command);
    const std::string sent = "AT" + body;
    if (!body.empty()) {
        const std::string line = sent + "\r";
        const int len = static_cast<int>(line.size());
        if (line_.Write(reinterpret_cast<const uint8_t*>(line.data()), len) < len) throw TError(kNoModemText);
    }
    bool echoSkipped = false;
    for (;;) {
        const int n = line_.Read(answer_.data(), static_cast<int>(answer_.size()), timeoutSeconds * 1000U);
        if (n <= 0) {
            if (sent == "AT") {
                Pause(kAfterAnswer);
                return {};
            }
            throw TError(kNoModemText);
        }
        const std::string got =
            TrimLine(std::string_view(reinterpret_cast<const char*>(answer_.data()), static_cast<size_t>(n)));
        if (got == sent && !echoSkipped) {
            echoSkipped = true;
            continue;
        }
        Pause(kAfterAnswer);
        return got;
    }
}

void TModem::SendInit(const std::string& command) {
    const std::string answer = SendAT(command, kInitTimeoutSeconds);
    if (!Contains(answer, "OK") && answer != "0") throw TError(kModemInitErrorText + command);
}

int TModem::Open() {
    line_.Open();
    try {
        if (!LineUp()) {
            if (state_ == TModemState::Uninitialised) {
                ShowWaitText(kModemInitWaitText);
                SendInit(prm_.initString + "E1S7=" + std::to_string(prm_.connectWait));
            }
            std::string shown = prm_.phoneNumber;
            if (!shown.empty() && (shown.front() == 'P' || shown.front() == 'T')) shown.front() = ' ';
            ShowWaitText(kModemDialWaitText + shown);
            Dial();
        }
    } catch (...) {
        line_.Close();
        throw;
    }
    state_ = TModemState::Connected;
    return prm_.idleHangUp;
}

void TModem::Dial() {
    const auto start = SteadyClock::now();
    const auto elapsedSeconds = [start] {
        return std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - start).count();
    };
    TDialAnswer result = TDialAnswer::KeepWaiting;
    try {
        result = ClassifyDialAnswer(SendAT("D" + prm_.phoneNumber, prm_.connectWait));
        // Never a connection without "CONNECT": when the wait runs out the call has failed.
        for (int further = 0; result == TDialAnswer::KeepWaiting; ++further) {
            const auto left = static_cast<int64_t>(prm_.connectWait) - elapsedSeconds();
            if (left <= 0 || further >= kMaxFurtherAnswers) throw TError(kNoRemoteModemText);
            result = ClassifyDialAnswer(SendAT("", static_cast<unsigned>(left)));
        }
    } catch (...) {
        // A cancel, a silent modem or a wait run out: the modem may still be dialling or ringing.
        BreakOffCall();
        throw;
    }
    switch (result) {
        case TDialAnswer::Connected: return;
        case TDialAnswer::NoCarrier:
        case TDialAnswer::NoAnswer: throw TError(kNoRemoteModemText);
        case TDialAnswer::Busy: throw TError(kLineBusyText);
        case TDialAnswer::NoDialTone: throw TError(kNoDialToneText);
        case TDialAnswer::Error: throw TError(kDialErrorText);
        case TDialAnswer::KeepWaiting: break;
    }
    throw TError(kNoRemoteModemText);
}

void TModem::BreakOffCall() {
    const TNoCancelScope noCancel;
    try {
        static constexpr uint8_t kStop[] = {'\r'};
        line_.Write(kStop, 1);
        std::this_thread::sleep_for(kBreakOffPause);
        static constexpr uint8_t kHangUp[] = {'A', 'T', 'H', '\r'};
        line_.Write(kHangUp, static_cast<int>(sizeof kHangUp));
        std::this_thread::sleep_for(kBreakOffPause);
        line_.Purge();
    } catch (...) {
        // The line is released by the caller whatever happened here.
    }
}

void TModem::HangUp() {
    const TNoCancelScope noCancel;
    try {
        line_.Purge();
        Pause(kEscapeGuard);
        static constexpr uint8_t kEscape[] = {'+', '+', '+'};
        line_.Write(kEscape, static_cast<int>(sizeof kEscape));
    } catch (...) {
    }
    try {
        SendAT("", kHangUpTimeoutSeconds);
    } catch (...) {
    }
    try {
        SendAT("H", kHangUpTimeoutSeconds);
    } catch (...) {
    }
}

void TModem::Close() {
    // A call left off-hook costs money: every close of a connected line hangs up, with or without a
    // wait window.
    if (line_.IsOpen() && LineUp()) HangUp();
    if (state_ == TModemState::Connected) state_ = TModemState::LineDown;
    line_.Close();
}

int TModem::Write(const uint8_t* buf, int len) {
    if (state_ != TModemState::Connected) return 0;
    return line_.Write(buf, len);
}

int TModem::Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* /*end*/) {
    if (state_ != TModemState::Connected) return 0;
    const int n = line_.Read(buf, max, timeoutMs);
    static constexpr std::string_view kNoCarrier = "NO CARRIER";
    const std::string_view got(reinterpret_cast<const char*>(buf), static_cast<size_t>(std::max(n, 0)));
    if (Contains(got, kNoCarrier)) {
        state_ = TModemState::LineDown;
        throw TError(kRemoteHungUpText);
    }
    return n;
}

}  // namespace tsk
