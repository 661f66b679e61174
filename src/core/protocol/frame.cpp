/*
 * Builds and checks device frames in each layout that FactsOf describes. A frame has optional two
 * mark bytes and a flags byte naming the layout, optional length and sequence bytes, a network
 * address and a serial number, then the command bytes and a two-byte CRC. BuildFrame and PutCrc
 * write frames. ParseFrame, CrcMatches and DeclaredLength read received bytes against the same
 * table, detecting the layout from the marks and flags.
 */
#include "core/protocol/frame.h"

#include <cstring>

#include "core/protocol/crc16.h"

namespace tsk {

size_t BuildFrame(uint8_t* out, FrameLayout layout, const TFrameAddress& address, const uint8_t* command,
                  size_t commandLength) {
    const TFrameFacts& f = FactsOf(layout);
    // A command too long for the layout returns 0 and writes nothing; otherwise out must hold
    // Overhead() + commandLength bytes.
    if (commandLength > f.MaxCommand()) return 0;
    const size_t total = f.Overhead() + commandLength;
    if (layout != FrameLayout::Plain) {
        out[0] = kMarkFirst;
        out[1] = kMarkSecond;
        out[kFlagsOffset] = f.flags;
    }
    if (f.Extended()) {
        // The length byte counts the whole frame, CRC included, and ParseFrame checks it against
        // the received size.
        out[f.lengthOffset] = static_cast<uint8_t>(total);
        out[f.sequenceOffset] = address.sequence;
    }
    if (f.addressOffset != kNoOffset) {
        // In the extended address layout a 0x00 byte stands where a serial number would begin.
        if (f.addressOffset > 0) out[f.addressOffset - 1] = 0x00;
        out[f.addressOffset] = address.netAddress;
    }
    if (f.HasSerialNumber()) std::memcpy(out + f.serialOffset, address.serialNumber, kSerialNumberLength);
    if (commandLength > 0) std::memcpy(out + f.headerLength, command, commandLength);
    // The CRC covers every byte before it: header and command.
    PutCrc(out, f.headerLength + commandLength, layout);
    return total;
}

void PutCrc(uint8_t* frame, size_t bodyLength, FrameLayout layout) {
    uint16_t crc = Crc16(frame, bodyLength);
    if (FactsOf(layout).crcInverted) crc = static_cast<uint16_t>(~crc);
    // Example: CRC 0x1234 is sent as 0x12, 0x34, high byte first; an inverted layout sends 0xED,
    // 0xCB.
    frame[bodyLength] = static_cast<uint8_t>(crc >> 8);
    frame[bodyLength + 1] = static_cast<uint8_t>(crc & 0xFF);
}

uint16_t CarriedCrc(const uint8_t* frame, size_t n, FrameLayout layout) {
    uint16_t crc = static_cast<uint16_t>((frame[n - 2] << 8) | frame[n - 1]);
    return FactsOf(layout).crcInverted ? static_cast<uint16_t>(~crc) : crc;
}

bool CrcMatches(const uint8_t* frame, size_t n, FrameLayout layout) {
    return n >= kCrcLength && CarriedCrc(frame, n, layout) == Crc16(frame, n - 2);
}

namespace {

// The layout a frame's first bytes announce; nothing when they announce none we know.
std::optional<FrameLayout> AnnouncedLayout(std::span<const uint8_t> bytes) {
    // Bytes that lack either mark are taken as the plain layout, even when fewer than two have
    // arrived.
    if (bytes.size() < 2 || bytes[0] != kMarkFirst || bytes[1] != kMarkSecond) return FrameLayout::Plain;
    if (bytes.size() <= kFlagsOffset) return std::nullopt;
    for (const TFrameFacts& f : kFrameFacts) {
        if (f.layout != FrameLayout::Plain && f.flags == bytes[kFlagsOffset]) return f.layout;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TParsedFrame> ParseFrame(const uint8_t* frame, size_t n) {
    if (n < 3) return std::nullopt;
    const auto layout = AnnouncedLayout({frame, n});
    if (!layout) return std::nullopt;
    const TFrameFacts& f = FactsOf(*layout);
    if (n < f.Overhead() + 1) return std::nullopt;  // at least the command byte
    if (f.Extended() && frame[f.lengthOffset] != n) return std::nullopt;
    if (f.addressOffset != kNoOffset && f.addressOffset > 0 && frame[f.addressOffset - 1] != 0x00) {
        return std::nullopt;
    }
    if (!CrcMatches(frame, n, *layout)) return std::nullopt;

    TParsedFrame parsed;
    parsed.layout = *layout;
    if (f.addressOffset != kNoOffset) parsed.address.netAddress = frame[f.addressOffset];
    if (f.HasSerialNumber())
        std::memcpy(parsed.address.serialNumber, frame + f.serialOffset, kSerialNumberLength);
    if (f.Extended()) parsed.address.sequence = frame[f.sequenceOffset];
    // command points into frame, so it is valid only as long as frame is. The length covers the
    // command byte and its data, without the header or CRC.
    parsed.command = frame + f.headerLength;
    parsed.commandLength = n - f.Overhead();
    return parsed;
}

std::optional<size_t> DeclaredLength(std::span<const uint8_t> bytes) {
    const auto layout = AnnouncedLayout(bytes);
    if (!layout) return std::nullopt;
    const TFrameFacts& f = FactsOf(*layout);
    if (!f.Extended() || bytes.size() <= f.lengthOffset) return std::nullopt;
    // Only extended layouts carry a length; until the length byte has arrived this yields nothing.
    return bytes[f.lengthOffset];
}

}  // namespace tsk
