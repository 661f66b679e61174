#pragma once
// The frame layouts of the device protocol, shared by the exchange engine and the device simulator.
//
//   Plain            address; R; CRC
//   Serial           FF 7F 00; serial number (8); R; ~CRC
//   Extended address FF 7F 03; length; sequence; 00; address; R; ~CRC
//   Extended serial  FF 7F 01; length; sequence; serial number (8); R; ~CRC
//
// R is the command byte and what follows it. The CRC goes high byte first; "~" marks the inverted layouts.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tsk {

inline constexpr size_t kFrameBufferSize = 254;
inline constexpr size_t kSerialNumberLength = 8;

enum class FrameLayout : uint8_t { Plain, Serial, ExtAddress, ExtSerial };

constexpr FrameLayout LayoutOf(bool serialAddressing, bool extended) {
    if (extended) return serialAddressing ? FrameLayout::ExtSerial : FrameLayout::ExtAddress;
    return serialAddressing ? FrameLayout::Serial : FrameLayout::Plain;
}

constexpr bool IsExtended(FrameLayout l) {
    return l == FrameLayout::ExtAddress || l == FrameLayout::ExtSerial;
}
constexpr bool HasSerialNumber(FrameLayout l) {
    return l == FrameLayout::Serial || l == FrameLayout::ExtSerial;
}
constexpr bool CrcInverted(FrameLayout l) { return l != FrameLayout::Plain; }

// Bytes before the command byte.
constexpr size_t HeaderSize(FrameLayout l) {
    switch (l) {
        case FrameLayout::Plain: return 1;
        case FrameLayout::Serial: return 11;
        case FrameLayout::ExtAddress: return 7;
        case FrameLayout::ExtSerial: return 13;
    }
    return 1;
}

// Offset of the reply's address position: reply[1] is the command byte.
constexpr size_t AddressPosition(FrameLayout l) { return HeaderSize(l) - 1; }

// Frame bytes that are not command bytes: header and CRC.
constexpr size_t FrameOverhead(FrameLayout l) { return HeaderSize(l) + 2; }

constexpr uint8_t FlagsOf(FrameLayout l) {
    switch (l) {
        case FrameLayout::Plain: return 0;
        case FrameLayout::Serial: return 0x00;
        case FrameLayout::ExtAddress: return 0x03;
        case FrameLayout::ExtSerial: return 0x01;
    }
    return 0;
}

inline constexpr size_t kFlagsOffset = 2;
inline constexpr size_t kLengthOffset = 3;
inline constexpr size_t kSequenceOffset = 4;
inline constexpr size_t kExtAddressOffset = 6;

struct FrameAddress {
    uint8_t netAddress = 0;
    char serialNumber[kSerialNumberLength] = {'?', '?', '?', '?', '?', '?', '?', '?'};
    uint8_t sequence = 0;
};

// Writes the header, the command bytes and the CRC into out (kFrameBufferSize bytes).
// Returns the frame length, or 0 when the frame would not fit.
size_t BuildFrame(uint8_t* out, FrameLayout layout, const FrameAddress& address, const uint8_t* command,
                  size_t commandLength);

// Appends the CRC of the first bodyLength bytes of frame (which must have room for two more).
void PutCrc(uint8_t* frame, size_t bodyLength, FrameLayout layout);

// The CRC value carried by the last two bytes of a frame of length n (n >= 2), un-inverted.
uint16_t CarriedCrc(const uint8_t* frame, size_t n, FrameLayout layout);

// True when the last two bytes of the n-byte frame carry the CRC of the bytes before them.
bool CrcMatches(const uint8_t* frame, size_t n, FrameLayout layout);

// A frame as the device side sees it: the layout found in its header, its addressing, its command bytes.
struct ParsedFrame {
    FrameLayout layout = FrameLayout::Plain;
    FrameAddress address;
    const uint8_t* command = nullptr;  // command byte, parameter byte, data
    size_t commandLength = 0;
};

// Recognises a complete frame of exactly n bytes (header, length byte where there is one, CRC).
std::optional<ParsedFrame> ParseFrame(const uint8_t* frame, size_t n);

}  // namespace tsk
