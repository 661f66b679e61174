/*
 * Runs request/reply exchanges over the connection's port. Run frames the command into txBuffer_
 * with the addressing and sequence in force, then repeats Attempt until one passes or the repeats
 * run out. Each Attempt purges the port, arms frameEnd_ with the sent frame, writes it, gathers
 * the reply into rxBuffer_ through Receive and validates it in CheckReply. The port consults
 * frameEnd_ while reading, so a whole reply can end before the line falls silent. A returned
 * reply's data points into rxBuffer_ and lasts only until the next attempt; every failure bumps
 * its counter and leaves its code in resultText_.
 */
#include "core/protocol/connection.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"
#include "core/settings_path.h"
#include "core/text/ini_file.h"

namespace tsk {
namespace {

// Wait for each piece of an extended reply after the first; only the first read gets the caller's
// time-out.
constexpr int32_t kLaterPieceTimeoutMs = 500;
constexpr const char* kBadLengthText = "Недопустимая длина запроса";

}  // namespace

// Run casts its int failure code back to this enum; a value outside the enum falls through to the
// transmit text.
const char* ExchangeFailureText(ExchangeFailure code) {
    switch (code) {
        case ExchangeFailure::NoPort: return "Ошибка при конфигурировании порта";
        case ExchangeFailure::Transmit: return "Ошибка при передаче";
        case ExchangeFailure::NoReply: return "Нет связи с электросчетчиком";
        case ExchangeFailure::Crc: return "Ошибка CRC в принятом сообщении";
        case ExchangeFailure::Echo:
            return "Принято эхо от передатчика\nВозможно неправильно выбран тип интерфейса";
    }
    return "Ошибка при передаче";
}

TConnection::TConnection() : port_(std::make_unique<TUnknownPort>()) {}

TConnection::~TConnection() = default;

void TConnection::SetSerialNumber(const std::string& serial) {
    serialNumber_ = serial.substr(0, kSerialNumberLength);
    serialNumber_.resize(kSerialNumberLength, '?');
}

TPort& TConnection::AdoptPort(std::unique_ptr<TPort> port) {
    if (!port) return *port_;
    // When the modem line in force is the same port, the new object is dropped with the parameter
    // and the open call stays; otherwise the new port replaces the old one.
    const bool keepModemCall = port_->Kind() == PortKind::Modem && port_->IsSamePort(*port);
    if (!keepModemCall) port_ = std::move(port);
    // Fast reply ending starts again from the settings file, and the fallback and early-end memory
    // of the previous line are forgotten.
    fastReplyEnd_ = FastReplyEndSetting();
    fastFallenBack_ = false;
    lastEndedEarly_ = false;
    return *port_;
}

void TConnection::Close() {
    if (port_) port_->Close();
}

void TConnection::WipeFrames() {
    explicit_bzero(txBuffer_, sizeof txBuffer_);
    explicit_bzero(rxBuffer_, sizeof rxBuffer_);
}

void TConnection::ResetStatistics() {
    transactions_ = transactionsOk_ = transmitErrors_ = receiveErrors_ = 0;
    crcErrors_ = echoes_ = bytesReceived_ = bytesSent_ = fastEndFallbacks_ = 0;
    startTime_ = 0;
    lastOkTime_ = 0;
}

ExchangeStatistics TConnection::Statistics() const {
    ExchangeStatistics s;
    s.transactions = transactions_;
    s.transactionsOk = transactionsOk_;
    s.transmitErrors = transmitErrors_;
    s.receiveErrors = receiveErrors_;
    s.crcErrors = crcErrors_;
    s.echoes = echoes_;
    s.bytesSent = bytesSent_;
    s.bytesReceived = bytesReceived_;
    s.startTime = startTime_;
    s.lastOkTime = lastOkTime_;
    s.fastEndFallbacks = fastEndFallbacks_;
    return s;
}

TReply TConnection::Exchange(std::span<const uint8_t> command, const TExchangeOptions& options) {
    return Run(command, options, Mode::Normal);
}

TReply TConnection::ProbeExchange(std::span<const uint8_t> command, const TExchangeOptions& options) {
    return Run(command, options, Mode::Probe);
}

// Shared by normal, probe and pre-command exchanges. It throws TError when there is no port, when
// the command is empty or gets no frame, or when every attempt failed. A reply whose command or
// parameter differs from the request is returned with status kStatusReplyMismatch instead of being
// thrown.
TReply TConnection::Run(std::span<const uint8_t> command, const TExchangeOptions& options, Mode mode) {
    if (!port_) throw TError(ExchangeFailureText(ExchangeFailure::NoPort));
    if (startTime_ == 0) startTime_ = NowDateTime();

    const FrameLayout layout = Layout();
    const TFrameFacts& facts = FactsOf(layout);
    if (command.empty()) throw TError(kBadLengthText);

    TFrameAddress address;
    address.netAddress = netAddress_;
    std::memcpy(address.serialNumber, serialNumber_.data(), kSerialNumberLength);
    // Only extended layouts carry a sequence byte; a normal or probe exchange advances it before
    // use, and 255 wraps to 0.
    if (facts.Extended()) {
        // The pre-command carries the complement of the command's sequence value and does not advance it.
        address.sequence = mode == Mode::PreCommand ? static_cast<uint8_t>(~sequence_) : ++sequence_;
    }
    const size_t frameLength = BuildFrame(txBuffer_, layout, address, command.data(), command.size());
    if (frameLength == 0) throw TError(kBadLengthText);

    // SkipEchoCheckOnce covers all of this call's attempts and nothing more: the flag is consumed
    // before the loop, so the pre-command's own Run sees it cleared.
    const bool echoTest = !skipEchoOnce_;
    skipEchoOnce_ = false;
    // Attempts after the first: repeats_ 2 gives three attempts in all, a negative value gives
    // one, and noRepeat gives one whatever repeats_ says.
    int attemptsLeft = options.noRepeat ? 0 : std::max(repeats_, 0);

    for (;;) {
        // The pre-command goes out again before every repeat; its Run is in PreCommand mode, so it
        // never starts a pre-command of its own.
        if (mode == Mode::Normal && controllerMode_) {
            if (auto refusal = SendPreCommand(options)) return *refusal;
        }
        int received = 0;
        const int failure = Attempt(options, mode, frameLength, echoTest, received);
        if (failure == 0) {
            ++transactionsOk_;
            bytesSent_ += static_cast<uint32_t>(frameLength);
            bytesReceived_ += static_cast<uint32_t>(received);
            lastOkTime_ = NowDateTime();
            if (facts.HasSerialNumber()) {
                resultText_.assign(reinterpret_cast<const char*>(rxBuffer_ + facts.serialOffset),
                                   kSerialNumberLength);
            }
            // HeaderAnswers has already required count to reach the data offset plus the CRC, so
            // the data span below never has a negative size.
            const auto count = static_cast<size_t>(received);
            rxBuffer_[count - kCrcLength] = 0;  // reply text data ends where the CRC was
            TReply reply;
            reply.command = rxBuffer_[facts.headerLength];
            reply.parameter = rxBuffer_[facts.headerLength + 1];
            reply.status = rxBuffer_[facts.StatusOffset()];
            reply.data = {rxBuffer_ + facts.DataOffset(), count - kCrcLength - facts.DataOffset()};
            // The masked command must equal the request's; the parameter is compared only when the
            // request had one.
            const bool sameCommand = (reply.command & kCommandMask) == command[0];
            const bool sameParameter = command.size() < 2 || reply.parameter == command[1];
            if (!sameCommand || !sameParameter) reply.status = kStatusReplyMismatch;
            return reply;
        }
        if (attemptsLeft > 0) {
            --attemptsLeft;
            continue;
        }
        // Decimal code, for example "3" for a CRC failure, which the controller search compares
        // against.
        resultText_ = std::to_string(failure);
        throw TError(ExchangeFailureText(static_cast<ExchangeFailure>(failure)));
    }
}

// Re-enters Run in PreCommand mode, which overwrites the main frame. The frame is restored on both
// the returning and the throwing path, because the next Attempt sends txBuffer_ as it stands. Only
// the time-out and noRepeat are passed on, so the pre-command reads without an expected length.
std::optional<TReply> TConnection::SendPreCommand(const TExchangeOptions& options) {
    // The pre-command is built in the same transmit buffer: keep the main frame aside meanwhile.
    uint8_t saved[kFrameBufferSize];
    std::memcpy(saved, txBuffer_, sizeof saved);
    TExchangeOptions pre;
    pre.timeoutMs = options.timeoutMs;
    pre.noRepeat = options.noRepeat;
    TReply reply;
    try {
        reply = Run(kPreCommand, pre, Mode::PreCommand);
    } catch (...) {
        std::memcpy(txBuffer_, saved, sizeof saved);
        throw;
    }
    std::memcpy(txBuffer_, saved, sizeof saved);
    // A non-zero status is a refusal: Run hands it to the caller in place of a reply, and the main
    // frame is never sent.
    if (reply.status != 0) return reply;
    return std::nullopt;
}

int TConnection::Attempt(const TExchangeOptions& options, Mode mode, size_t frameLength, bool echoTest,
                         int& received) {
    const FrameLayout layout = Layout();
    ++transactions_;
    port_->Purge();
    // The 0xFF fill is what makes Receive treat a length byte that has not arrived yet as still
    // pending.
    std::memset(rxBuffer_, 0xFF, sizeof rxBuffer_);
    // Re-armed on every attempt with the frame just built and the fast-end state in force,
    // including a fallback made by an earlier attempt.
    frameEnd_.Expect(txBuffer_, frameLength, layout, mode == Mode::Probe, echoTest);
    frameEnd_.SetFastEnd(FastReplyEnd());
    frameEnd_.Rearm();

    const int written = port_->Write(txBuffer_, static_cast<int>(frameLength));
    if (trace_) trace_->FrameSent(txBuffer_, frameLength);
    if (written != static_cast<int>(frameLength)) {
        ++transmitErrors_;
        return static_cast<int>(ExchangeFailure::Transmit);
    }
    received = Receive(options, mode, layout);
    // Some device may need the full pause between frames: a request that follows a reply ended early and
    // gets no reply at all puts this connection back on the line's silence for good.
    if (received == 0 && lastEndedEarly_ && !fastFallenBack_) {
        fastFallenBack_ = true;
        ++fastEndFallbacks_;
    }
    lastEndedEarly_ = frameEnd_.EndedEarly();
    if (trace_) trace_->ReplyReceived(rxBuffer_, static_cast<size_t>(received));
    return CheckReply(mode, layout, received);
}

// A plain layout takes a single read. An extended layout reads on until the length byte has
// arrived and that many bytes are held, and stops early on an empty read or a full buffer. The
// result never exceeds the buffer size.
int TConnection::Receive(const TExchangeOptions& options, Mode mode, FrameLayout layout) {
    constexpr int kBuffer = static_cast<int>(kFrameBufferSize);
    // A probe asks for exactly the expected reply, so that a present device is seen without a time-out.
    const int perRead =
        mode == Mode::Probe && options.expectedReplyLength > 0 ? options.expectedReplyLength : kBuffer;
    const auto timeout = static_cast<unsigned>(std::max(options.timeoutMs, 0));
    const TFrameFacts& facts = FactsOf(layout);
    if (!facts.Extended()) {
        return std::clamp(port_->Read(rxBuffer_, std::min(kBuffer, perRead), timeout, &frameEnd_), 0,
                          kBuffer);
    }
    int received = 0;
    unsigned pieceTimeout = timeout;
    // The length byte reads 0xFF until it has arrived, which keeps the loop going.
    while (received <= static_cast<int>(facts.lengthOffset) || rxBuffer_[facts.lengthOffset] > received) {
        const int space = kBuffer - received;
        if (space <= 0) break;
        const int ask = std::min(space, perRead);
        // Whole() looks back over the bytes already received, so an early end judges the whole
        // reply and not just this piece; a negative read is clamped to 0 and ends the loop like
        // silence.
        frameEnd_.SetHeldBefore(static_cast<size_t>(received));
        const int got = std::clamp(port_->Read(rxBuffer_ + received, ask, pieceTimeout, &frameEnd_), 0, ask);
        if (got == 0) break;
        received += got;
        pieceTimeout = kLaterPieceTimeoutMs;
    }
    return received;
}

// Checks length, then check value, then echo, then header; a header that does not answer the
// request is counted and reported as a CRC error.
int TConnection::CheckReply(Mode mode, FrameLayout layout, int received) {
    const auto fail = [](uint32_t& counter, ExchangeFailure code) {
        ++counter;
        return static_cast<int>(code);
    };
    if (received < static_cast<int>(kMinReply)) {
        // In a probe, a short but nonempty reply reports a CRC failure instead of silence, and the
        // search takes that as several devices answering at once.
        if (mode == Mode::Probe && received > 0) return fail(receiveErrors_, ExchangeFailure::Crc);
        return fail(receiveErrors_, ExchangeFailure::NoReply);
    }
    const std::span<const uint8_t> reply(rxBuffer_, static_cast<size_t>(received));
    if (!CrcMatches(reply.data(), reply.size(), layout)) return fail(crcErrors_, ExchangeFailure::Crc);
    // An echo is the request itself and so passes the check value; it can only be told apart after
    // the CRC test.
    if (frameEnd_.IsEcho(reply)) return fail(echoes_, ExchangeFailure::Echo);
    if (!frameEnd_.HeaderAnswers(reply)) return fail(crcErrors_, ExchangeFailure::Crc);
    return 0;
}

bool TFrameEnd::IsEcho(std::span<const uint8_t> reply) const {
    return echoTest_ && reply.size() == frameLength_ && std::memcmp(reply.data(), frame_, frameLength_) == 0;
}

bool TFrameEnd::HeaderAnswers(std::span<const uint8_t> reply) const {
    const TFrameFacts& f = FactsOf(layout_);
    const uint8_t* rx = reply.data();
    const uint8_t* tx = frame_;
    const size_t count = reply.size();
    // Too short to hold command, parameter and status after its header: nothing sound to hand up.
    if (count < f.DataOffset() + kCrcLength) return false;
    // The first byte must equal the request's, and the second must equal it after masking with
    // kCommandMask.
    if (rx[0] != tx[0] || (rx[1] & kCommandMask) != tx[1]) return false;
    if (layout_ != FrameLayout::Plain && rx[kFlagsOffset] != tx[kFlagsOffset]) return false;
    const bool commandMatches = (rx[f.headerLength] & kCommandMask) == tx[f.headerLength];
    if (f.Extended()) {
        // In extended layouts the length byte must state the reply's actual size, and the sequence
        // must repeat the request's.
        if (rx[f.lengthOffset] != count || rx[f.sequenceOffset] != tx[f.sequenceOffset]) return false;
        if (f.addressOffset != kNoOffset) {
            if (rx[f.addressOffset] != tx[f.addressOffset]) return false;
            if (!probe_ && !commandMatches) return false;
        }
    }
    // The serial number is not compared: the request may hold wildcards.
    if (f.HasSerialNumber() && !probe_ && !commandMatches) return false;
    return true;
}

// The port asks this while reading. The heldBefore_ bytes must lie directly before piece in the
// same buffer, which Receive arranges by reading into rxBuffer_ + received; for plain layouts
// heldBefore_ stays at the 0 that Expect set.
bool TFrameEnd::Whole(std::span<const uint8_t> piece) const {
    // The port sees only what its own read gathered; the reply began heldBefore_ bytes earlier.
    const std::span<const uint8_t> held(piece.data() - heldBefore_, heldBefore_ + piece.size());
    if (frame_ == nullptr || held.size() < kMinReply) return false;
    // A copy of the request is never ended early, even where the echo test is off for this exchange: on a
    // line that echoes, the reply is still to come.
    if (held.size() == frameLength_ && std::memcmp(held.data(), frame_, frameLength_) == 0) return false;
    const TFrameFacts& f = FactsOf(layout_);
    if (f.Extended() && held[f.lengthOffset] != held.size()) return false;
    if (!CrcMatches(held.data(), held.size(), layout_) || !HeaderAnswers(held)) return false;
    // A reply that answers another command or parameter is left to the line's silence: it may be a
    // stray frame, and it is not what the caller waits for.
    const size_t header = f.headerLength;
    return (held[header] & kCommandMask) == frame_[header] && held[header + 1] == frame_[header + 1];
}

// Accepts bytes whose check value is right under either the plain or the serial layout's
// calculation, whatever layout the frame was sent in.
bool TFrameEnd::EndsWithCheck(std::span<const uint8_t> held) const {
    return held.size() >= kMinReply && (CrcMatches(held.data(), held.size(), FrameLayout::Plain) ||
                                        CrcMatches(held.data(), held.size(), FrameLayout::Serial));
}

// A missing key reads as 1, so fast ending stays on unless the settings file holds 0.
bool FastReplyEndSetting() {
    return TIniFile(SettingsFilePath()).ReadInteger(kExchangeSection, kFastReplyEndKey, 1) != 0;
}

}  // namespace tsk
