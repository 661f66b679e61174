#pragma once
// Line settings of a serial port, their parameter text, and the read/write time limits derived from them.
#include <cstdint>
#include <string>
#include <string_view>

namespace tsk {

struct SerialSettings {
    uint8_t portNumber = 0;      // n of "COM"n, 1..255
    uint32_t baudRate = 0;       // 100..115200
    uint8_t parity = 0;          // 0 none, 1 odd, 2 even
    uint8_t handshake = 0;       // 0 none, 1 supply, 2 hardware, 3 RTS toggle
    uint8_t stopBits = 0;        // 1 or 2
    uint32_t answerTimeout = 0;  // ms added to the total read time; 0 = 2000
    uint32_t byteInterval = 0;   // ms of silence that end a reply; 0 = computed from the baud rate
    uint8_t echoCheck = 0;       // non-zero: the line echoes every byte sent and Write verifies it

    friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};

inline constexpr uint8_t kParityNone = 0, kParityOdd = 1, kParityEven = 2;
inline constexpr uint8_t kHandshakeNone = 0, kHandshakeSupply = 1, kHandshakeHard = 2, kHandshakeToggle = 3;

inline constexpr const char* kSerialSettingsErrorText = "Ошибка задания параметров последовательного порта";

// The parameter text: port number, baud rate, parity name ("no", "odd", "even"), handshake name ("no",
// "supply", "hard", "togle"), stop bits, answer timeout, byte interval, echo check. Fields left out or
// empty keep the defaults' values; so does the echo check, so that a text composed against its defaults
// always reads back to the same record. Throws TError: kSerialSettingsErrorText, then the field and its
// range.
SerialSettings ParseSerialSettings(std::string_view text, const SerialSettings& defaults);

// Fields equal to the defaults' are left out; a record equal to the defaults gives "".
std::string ComposeSerialSettings(const SerialSettings& settings, const SerialSettings& defaults);

// Time limits of one line, in the shape of the Win32 comm timeouts the port was first built on.
// A read ends when all bytes have arrived, when the line has been silent for intervalMs after the first
// byte, or when max × multiplierMs + totalConstantMs have passed. A write gives up after
// len × 1 ms + totalConstantMs.
struct TSerialTimeouts {
    uint32_t intervalMs = 0;
    uint32_t multiplierMs = 0;
    uint32_t totalConstantMs = 0;

    friend bool operator==(const TSerialTimeouts&, const TSerialTimeouts&) = default;
};

// The receive-FIFO factor the interval time is scaled by. Linux has no registry value for it,
// so it is the fallback the program has always used: 4.
int RxFifoFactor();

// The byte interval I: the configured one, or the time of 8 characters in ms, clamped to 1..500.
uint32_t ByteIntervalMs(const SerialSettings& settings);

TSerialTimeouts ComputeSerialTimeouts(const SerialSettings& settings, int rxFifoFactor);

// Where the reader can tell a whole reply (see TReplyEnd), a read on a line that delivers bytes promptly
// ends guardUs after the last byte of a whole reply; a reply not yet whole is then never ended by a pause
// shorter than incompletePauseMs.
struct TSerialWholeReplyEnd {
    uint32_t guardUs = 0;            // 3.5 character times, at least kMinGuardUs
    uint32_t incompletePauseMs = 0;  // kMinIncompletePauseMs, or the interval when that is longer
};
inline constexpr uint32_t kMinGuardUs = 2000;
inline constexpr uint32_t kMinIncompletePauseMs = 20;

TSerialWholeReplyEnd ComputeWholeReplyEnd(const SerialSettings& settings, const TSerialTimeouts& timeouts);

}  // namespace tsk
