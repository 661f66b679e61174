#include "core/protocol/connection.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"

namespace tsk {
namespace {

// The pre-command that puts the controller itself, not the meter behind it, on the line for one command.
constexpr uint8_t kPreCommand[] = {0x00, 0x03, 'M', 'I', 'R', 'O'};
constexpr int32_t kLaterPieceTimeoutMs = 500;
constexpr int kMinReply = 6;

}  // namespace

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
    const bool keepModemCall = port_->Kind() == PortKind::Modem && port_->IsSamePort(*port);
    if (!keepModemCall) port_ = std::move(port);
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
    crcErrors_ = echoes_ = bytesReceived_ = bytesSent_ = 0;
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
    return s;
}

uint8_t TConnection::Exchange(ExchangeRequest& request) { return Run(request, Mode::Normal); }

uint8_t TConnection::ProbeExchange(ExchangeRequest& request) { return Run(request, Mode::Probe); }

uint8_t TConnection::Run(ExchangeRequest& request, Mode mode) {
    if (!port_) throw TError(ExchangeFailureText(ExchangeFailure::NoPort));
    if (startTime_ == 0) startTime_ = NowDateTime();

    const FrameLayout layout = Layout();
    const bool isPreCommand = mode == Mode::Normal && request.isPreCommand;
    if (request.data == nullptr || request.length < 2) throw TError("Недопустимая длина запроса");

    FrameAddress address;
    address.netAddress = netAddress_;
    std::memcpy(address.serialNumber, serialNumber_.data(), kSerialNumberLength);
    if (IsExtended(layout)) {
        // The pre-command carries the complement of the command's sequence value and does not advance it.
        address.sequence = isPreCommand ? static_cast<uint8_t>(~sequence_) : ++sequence_;
    }
    const size_t frameLength = BuildFrame(txBuffer_, layout, address, request.data + 1, request.length - 1u);
    if (frameLength == 0) throw TError("Недопустимая длина запроса");

    const bool echoTest = !skipEchoOnce_;
    skipEchoOnce_ = false;
    int attemptsLeft = request.noRepeat ? 0 : std::max(repeats_, 0);

    for (;;) {
        if (mode == Mode::Normal && controllerMode_ && !request.isPreCommand) {
            const uint8_t status = SendPreCommand(request);
            if (status != 0) return status;
        }
        int received = 0;
        const int failure = Attempt(request, mode, frameLength, echoTest, received);
        if (failure == 0) {
            ++transactionsOk_;
            bytesSent_ += static_cast<uint32_t>(frameLength);
            bytesReceived_ += static_cast<uint32_t>(received);
            lastOkTime_ = NowDateTime();
            if (HasSerialNumber(layout)) {
                const size_t snOffset = IsExtended(layout) ? 5 : 3;
                resultText_.assign(reinterpret_cast<const char*>(rxBuffer_ + snOffset), kSerialNumberLength);
            }
            const size_t position = AddressPosition(layout);
            const uint8_t* reply = rxBuffer_ + position;
            request.reply = reply;
            request.replyLength = static_cast<uint8_t>(static_cast<size_t>(received) - 2 - position);
            rxBuffer_[received - 2] = 0;  // reply text data ends where the CRC was
            const bool sameCommand = (reply[1] & 0x7F) == request.data[1];
            const bool sameParameter = request.length < 3 || reply[2] == request.data[2];
            return sameCommand && sameParameter ? reply[3] : kStatusReplyMismatch;
        }
        if (attemptsLeft > 0) {
            --attemptsLeft;
            continue;
        }
        resultText_ = std::to_string(failure);
        throw TError(ExchangeFailureText(static_cast<ExchangeFailure>(failure)));
    }
}

uint8_t TConnection::SendPreCommand(const ExchangeRequest& request) {
    // The pre-command is built in the same transmit buffer: keep the main frame aside meanwhile.
    uint8_t saved[kFrameBufferSize];
    std::memcpy(saved, txBuffer_, sizeof saved);
    ExchangeRequest pre;
    pre.data = kPreCommand;
    pre.length = sizeof kPreCommand;
    pre.timeoutMs = request.timeoutMs;
    pre.noRepeat = request.noRepeat;
    pre.isPreCommand = true;
    uint8_t status = 0;
    try {
        status = Run(pre, Mode::Normal);
    } catch (...) {
        std::memcpy(txBuffer_, saved, sizeof saved);
        throw;
    }
    std::memcpy(txBuffer_, saved, sizeof saved);
    if (status != 0) {
        // The refusal is the reply the caller gets.
        ExchangeRequest& out = const_cast<ExchangeRequest&>(request);
        out.reply = pre.reply;
        out.replyLength = pre.replyLength;
    }
    return status;
}

int TConnection::Attempt(ExchangeRequest& request, Mode mode, size_t frameLength, bool echoTest,
                         int& received) {
    const FrameLayout layout = Layout();
    ++transactions_;
    port_->Purge();
    std::memset(rxBuffer_, 0xFF, sizeof rxBuffer_);

    const int written = port_->Write(txBuffer_, static_cast<int>(frameLength));
    if (trace_) trace_->FrameSent(txBuffer_, frameLength);
    if (written != static_cast<int>(frameLength)) {
        ++transmitErrors_;
        return static_cast<int>(ExchangeFailure::Transmit);
    }
    received = Receive(request, mode, layout);
    if (trace_) trace_->ReplyReceived(rxBuffer_, static_cast<size_t>(received));
    return CheckReply(request, mode, layout, frameLength, echoTest, received);
}

int TConnection::Receive(const ExchangeRequest& request, Mode mode, FrameLayout layout) {
    constexpr int kBuffer = static_cast<int>(kFrameBufferSize);
    // A probe asks for exactly the expected reply, so that a present device is seen without a time-out.
    const int perRead = mode == Mode::Probe && request.replyLength > 0 ? request.replyLength : kBuffer;
    const auto timeout = static_cast<unsigned>(std::max(request.timeoutMs, 0));
    if (!IsExtended(layout)) {
        return std::clamp(port_->Read(rxBuffer_, std::min(kBuffer, perRead), timeout), 0, kBuffer);
    }
    int received = 0;
    unsigned pieceTimeout = timeout;
    // The length byte reads 0xFF until it has arrived, which keeps the loop going.
    while (received < 3 || rxBuffer_[kLengthOffset] > received) {
        const int space = kBuffer - received;
        if (space <= 0) break;
        const int ask = std::min(space, perRead);
        const int got = std::clamp(port_->Read(rxBuffer_ + received, ask, pieceTimeout), 0, ask);
        if (got == 0) break;
        received += got;
        pieceTimeout = kLaterPieceTimeoutMs;
    }
    return received;
}

int TConnection::CheckReply(const ExchangeRequest& request, Mode mode, FrameLayout layout, size_t frameLength,
                            bool echoTest, int received) {
    const auto fail = [](uint32_t& counter, ExchangeFailure code) {
        ++counter;
        return static_cast<int>(code);
    };
    if (received < kMinReply) {
        if (mode == Mode::Probe && received > 0) return fail(receiveErrors_, ExchangeFailure::Crc);
        return fail(receiveErrors_, ExchangeFailure::NoReply);
    }
    const auto count = static_cast<size_t>(received);
    if (!CrcMatches(rxBuffer_, count, layout)) return fail(crcErrors_, ExchangeFailure::Crc);
    if (echoTest && count == frameLength && std::memcmp(rxBuffer_, txBuffer_, frameLength) == 0) {
        return fail(echoes_, ExchangeFailure::Echo);
    }

    const uint8_t* rx = rxBuffer_;
    const uint8_t* tx = txBuffer_;
    const size_t header = HeaderSize(layout);
    bool ok = rx[0] == tx[0] && (rx[1] & 0x7F) == tx[1];
    // Too short to hold command, parameter and status after its header: nothing sound to hand up.
    ok = ok && count >= header + 5;
    if (layout != FrameLayout::Plain) ok = ok && rx[kFlagsOffset] == tx[kFlagsOffset];
    if (IsExtended(layout)) {
        ok = ok && rx[kLengthOffset] == count && rx[kSequenceOffset] == tx[kSequenceOffset];
        if (layout == FrameLayout::ExtAddress) {
            ok = ok && rx[kExtAddressOffset] == tx[kExtAddressOffset];
            if (mode == Mode::Normal) ok = ok && (rx[header] & 0x7F) == tx[header];
        }
    }
    if (HasSerialNumber(layout) && mode == Mode::Normal) ok = ok && (rx[header] & 0x7F) == tx[header];
    (void)request;
    if (!ok) return fail(crcErrors_, ExchangeFailure::Crc);
    return 0;
}

}  // namespace tsk
