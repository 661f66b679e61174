#include "core/connection/serial_settings.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/connection/str_prm.h"
#include "core/error.h"

namespace tsk {
namespace {

constexpr std::array<std::string_view, 3> kParityNames = {"no", "odd", "even"};
constexpr std::array<std::string_view, 4> kHandshakeNames = {"no", "supply", "hard", "togle"};

template <size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, uint8_t code) {
    return code < N ? std::string(names[code]) : std::string();
}

// Any word but the known ones means 0 (none).
template <size_t N>
uint8_t CodeOf(const std::array<std::string_view, N>& names, const std::string& name) {
    for (size_t i = 1; i < N; ++i) {
        if (names[i] == name) return static_cast<uint8_t>(i);
    }
    return 0;
}

template <size_t N>
void WriteName(TStrPrm& prm, const std::array<std::string_view, N>& names, uint8_t code, uint8_t def) {
    if (code == def) {
        prm.SkipField();
    } else if (code < N) {
        prm.AddText(names[code]);
    } else {
        prm.AddNumber(code);
    }
}

template <typename T>
void WriteNumber(TStrPrm& prm, T value, T def) {
    if (value == def) {
        prm.SkipField();
    } else {
        prm.AddNumber(value);
    }
}

constexpr int64_t kMinPort = 1, kMaxPort = 255;
constexpr int64_t kMinBaud = 100, kMaxBaud = 115200;
constexpr int64_t kMax32 = std::numeric_limits<uint32_t>::max();

[[noreturn]] void BadField(std::string_view field, int64_t min, int64_t max) {
    throw TError(std::string(kSerialSettingsErrorText) + ": " + std::string(field) + " вне диапазона " +
                 std::to_string(min) + ".." + std::to_string(max));
}

// A 32-bit field that must lie in [min, max]. A number wider than 32 bits is no number (the field keeps
// its value, as for letters); one that fits but lies outside the range, a negative one included, is refused.
int64_t Read32(TStrPrm& prm, int64_t current, std::string_view field, int64_t min, int64_t max) {
    int64_t value = current;
    if (prm.ReadNumber(value, std::numeric_limits<int32_t>::min(), kMax32) != TStrPrm::Number::kRead) {
        return current;
    }
    if (value < min || value > max) BadField(field, min, max);
    return value;
}

}  // namespace

SerialSettings ParseSerialSettings(std::string_view text, const SerialSettings& defaults) {
    SerialSettings s = defaults;
    TStrPrm prm(text);
    // Every COM number outside 1..255 is refused, however long: taken modulo 256 it would name another
    // line, and a typo would then reach another device.
    int64_t port = s.portNumber;
    if (prm.ReadNumber(port, kMinPort, kMaxPort) == TStrPrm::Number::kOutOfRange) {
        BadField("номер порта", kMinPort, kMaxPort);
    }
    s.portNumber = static_cast<uint8_t>(port);
    s.baudRate = static_cast<uint32_t>(Read32(prm, s.baudRate, "скорость", kMinBaud, kMaxBaud));
    std::string parity = NameOf(kParityNames, s.parity);
    prm.ReadText(parity);
    s.parity = CodeOf(kParityNames, parity);
    std::string handshake = NameOf(kHandshakeNames, s.handshake);
    prm.ReadText(handshake);
    s.handshake = CodeOf(kHandshakeNames, handshake);
    s.stopBits = static_cast<uint8_t>(Read32(prm, s.stopBits, "число стоповых бит", 1, 2));
    s.answerTimeout = static_cast<uint32_t>(Read32(prm, s.answerTimeout, "время ожидания ответа", 0, kMax32));
    s.byteInterval = static_cast<uint32_t>(Read32(prm, s.byteInterval, "межбайтовый интервал", 0, kMax32));
    // Any non-zero number means on, however it would look in a byte.
    int64_t echo = s.echoCheck;
    prm.ReadNumber(echo, std::numeric_limits<int32_t>::min(), kMax32);
    s.echoCheck = echo != 0 ? 1 : 0;

    if (s.portNumber == 0) BadField("номер порта", kMinPort, kMaxPort);
    if (s.baudRate < kMinBaud || s.baudRate > kMaxBaud) BadField("скорость", kMinBaud, kMaxBaud);
    if (s.stopBits != 1 && s.stopBits != 2) BadField("число стоповых бит", 1, 2);
    if (s.parity > 2 || s.handshake > 3) throw TError(kSerialSettingsErrorText);
    return s;
}

std::string ComposeSerialSettings(const SerialSettings& s, const SerialSettings& d) {
    TStrPrm prm;
    WriteNumber(prm, s.portNumber, d.portNumber);
    WriteNumber(prm, s.baudRate, d.baudRate);
    WriteName(prm, kParityNames, s.parity, d.parity);
    WriteName(prm, kHandshakeNames, s.handshake, d.handshake);
    WriteNumber(prm, s.stopBits, d.stopBits);
    WriteNumber(prm, s.answerTimeout, d.answerTimeout);
    WriteNumber(prm, s.byteInterval, d.byteInterval);
    WriteNumber<uint8_t>(prm, s.echoCheck != 0, d.echoCheck != 0);
    return prm.Text();
}

int RxFifoFactor() { return 4; }

uint32_t ByteIntervalMs(const SerialSettings& s) {
    if (s.byteInterval != 0) return s.byteInterval;
    const uint32_t baud = std::max<uint32_t>(s.baudRate, 1);
    const uint32_t interval = (s.stopBits == 2 ? 11u : 10u) * 8000u / baud;
    return std::clamp<uint32_t>(interval, 1, 500);
}

TSerialTimeouts ComputeSerialTimeouts(const SerialSettings& s, int rxFifoFactor) {
    // Records built without validation (the modem's) may carry any value: stay away from a zero divisor
    // and from wrapping around.
    const uint64_t baud = std::max<uint32_t>(s.baudRate, 1);
    const uint64_t factor = rxFifoFactor == 1 ? 4 : static_cast<uint64_t>(std::max(rxFifoFactor, 0));
    auto clamp32 = [](uint64_t v) {
        return static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max()));
    };
    TSerialTimeouts t;
    t.intervalMs = clamp32(ByteIntervalMs(s) * factor);
    t.multiplierMs = clamp32(std::max<uint64_t>(10000 / baud, 1));
    const uint64_t answer = s.answerTimeout != 0 ? s.answerTimeout : 2000;
    t.totalConstantMs = clamp32(answer + 640000 / baud);
    return t;
}

TSerialWholeReplyEnd ComputeWholeReplyEnd(const SerialSettings& s, const TSerialTimeouts& timeouts) {
    const uint64_t baud = std::max<uint32_t>(s.baudRate, 1);
    // Start bit, 8 data bits, the parity bit and the stop bits of one character; 3.5 of them.
    const uint64_t bits = 1 + 8 + (s.parity != kParityNone ? 1 : 0) + (s.stopBits == 2 ? 2 : 1);
    TSerialWholeReplyEnd end;
    end.guardUs = static_cast<uint32_t>(std::clamp<uint64_t>(bits * 3500000 / baud, kMinGuardUs, 1000000));
    end.incompletePauseMs = std::max(timeouts.intervalMs, kMinIncompletePauseMs);
    return end;
}

}  // namespace tsk
