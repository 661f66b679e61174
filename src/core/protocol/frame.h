#pragma once
// The frame layouts of the device protocol, shared by the exchange engine, the device simulator, the
// command-line client and the traces. Every fact about a layout stands once, in the table below.
//
//   Plain            address; R; CRC
//   Serial           FF 7F 00; serial number (8); R; ~CRC
//   Extended address FF 7F 03; length; sequence; 00; address; R; ~CRC
//   Extended serial  FF 7F 01; length; sequence; serial number (8); R; ~CRC
//
// R is the command byte and what follows it; a reply's R is command, parameter, status, data. The CRC
// goes high byte first; "~" marks the inverted layouts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tsk {

inline constexpr size_t kFrameBufferSize = 254;
inline constexpr size_t kSerialNumberLength = 8;
inline constexpr size_t kCrcLength = 2;
// Fewer bytes than this are no reply at all: address, command, parameter, status, CRC.
inline constexpr size_t kMinReply = 6;
// A device may set bit 7 of the command byte it sends back.
inline constexpr uint8_t kCommandMask = 0x7F;
// Where the two bytes that open every layout but Plain stand, and the flags byte after them.
inline constexpr uint8_t kMarkFirst = 0xFF;
inline constexpr uint8_t kMarkSecond = 0x7F;
inline constexpr size_t kFlagsOffset = 2;

// The controller's pre-command: command byte and access code, sent before a command for the controller
// itself (not the meter behind it).
inline constexpr uint8_t kPreCommand[] = {0x03, 'M', 'I', 'R', 'O'};

enum class FrameLayout : uint8_t { Plain, Serial, ExtAddress, ExtSerial };

// kNoOffset: the layout has no such field.
inline constexpr size_t kNoOffset = static_cast<size_t>(-1);

struct TFrameFacts {
    FrameLayout layout;
    uint8_t flags;          // the flags byte (every layout but Plain)
    bool crcInverted;       // the CRC travels bitwise inverted
    size_t headerLength;    // bytes before the command byte
    size_t lengthOffset;    // the frame length byte (whole frame with its CRC)
    size_t sequenceOffset;  // the sequence byte
    size_t addressOffset;   // the network address byte
    size_t serialOffset;    // the first of the serial number's 8 characters

    constexpr bool Extended() const { return lengthOffset != kNoOffset; }
    constexpr bool HasSerialNumber() const { return serialOffset != kNoOffset; }
    // Frame bytes that are not command bytes.
    constexpr size_t Overhead() const { return headerLength + kCrcLength; }
    // The most command bytes (command byte onward) one frame carries.
    constexpr size_t MaxCommand() const { return kFrameBufferSize - Overhead(); }
    // A reply's status byte and its first data byte.
    constexpr size_t StatusOffset() const { return headerLength + 2; }
    constexpr size_t DataOffset() const { return headerLength + 3; }
    // The most data bytes a reply carries.
    constexpr size_t MaxReplyData() const { return kFrameBufferSize - Overhead() - 3; }
};

inline constexpr TFrameFacts kFrameFacts[] = {
    {FrameLayout::Plain, 0x00, false, 1, kNoOffset, kNoOffset, 0, kNoOffset},
    {FrameLayout::Serial, 0x00, true, 11, kNoOffset, kNoOffset, kNoOffset, 3},
    {FrameLayout::ExtAddress, 0x03, true, 7, 3, 4, 6, kNoOffset},
    {FrameLayout::ExtSerial, 0x01, true, 13, 3, 4, kNoOffset, 5},
};

constexpr const TFrameFacts& FactsOf(FrameLayout layout) { return kFrameFacts[static_cast<size_t>(layout)]; }

constexpr FrameLayout LayoutOf(bool serialAddressing, bool extended) {
    if (extended) return serialAddressing ? FrameLayout::ExtSerial : FrameLayout::ExtAddress;
    return serialAddressing ? FrameLayout::Serial : FrameLayout::Plain;
}

// The widest layout's command limit: what fits a frame whatever the addressing.
inline constexpr size_t kMaxCommandAnyLayout = FactsOf(FrameLayout::ExtSerial).MaxCommand();

struct TFrameAddress {
    uint8_t netAddress = 0;
    char serialNumber[kSerialNumberLength] = {'?', '?', '?', '?', '?', '?', '?', '?'};
    uint8_t sequence = 0;
};

// Writes the header, the command bytes and the CRC into out (kFrameBufferSize bytes).
// Returns the frame length, or 0 when the frame would not fit.
size_t BuildFrame(uint8_t* out, FrameLayout layout, const TFrameAddress& address, const uint8_t* command,
                  size_t commandLength);

// Appends the CRC of the first bodyLength bytes of frame (which must have room for two more).
void PutCrc(uint8_t* frame, size_t bodyLength, FrameLayout layout);

// The CRC value carried by the last two bytes of a frame of length n (n >= 2), un-inverted.
uint16_t CarriedCrc(const uint8_t* frame, size_t n, FrameLayout layout);

// True when the last two bytes of the n-byte frame carry the CRC of the bytes before them.
bool CrcMatches(const uint8_t* frame, size_t n, FrameLayout layout);

// A frame as the device side sees it: the layout found in its header, its addressing, its command bytes.
struct TParsedFrame {
    FrameLayout layout = FrameLayout::Plain;
    TFrameAddress address;
    const uint8_t* command = nullptr;  // command byte, parameter byte, data
    size_t commandLength = 0;
};

// Recognises a complete frame of exactly n bytes (header, length byte where there is one, CRC).
std::optional<TParsedFrame> ParseFrame(const uint8_t* frame, size_t n);

// Where a frame that starts at bytes[0] ends, judged by its header alone: the length byte of the
// extended layouts. Nothing when the header does not say (or has not arrived yet).
std::optional<size_t> DeclaredLength(std::span<const uint8_t> bytes);

}  // namespace tsk
