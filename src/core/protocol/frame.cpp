#include "core/protocol/frame.h"

#include <cstring>

#include "core/protocol/crc16.h"

namespace tsk {

size_t BuildFrame(uint8_t* out, FrameLayout layout, const FrameAddress& address, const uint8_t* command,
                  size_t commandLength) {
    const size_t header = HeaderSize(layout);
    const size_t total = header + commandLength + 2;
    if (total > kFrameBufferSize) return 0;
    if (layout == FrameLayout::Plain) {
        out[0] = address.netAddress;
    } else {
        out[0] = 0xFF;
        out[1] = 0x7F;
        out[kFlagsOffset] = FlagsOf(layout);
        switch (layout) {
            case FrameLayout::Serial: std::memcpy(out + 3, address.serialNumber, kSerialNumberLength); break;
            case FrameLayout::ExtAddress:
                out[kLengthOffset] = static_cast<uint8_t>(total);
                out[kSequenceOffset] = address.sequence;
                out[5] = 0x00;
                out[kExtAddressOffset] = address.netAddress;
                break;
            case FrameLayout::ExtSerial:
                out[kLengthOffset] = static_cast<uint8_t>(total);
                out[kSequenceOffset] = address.sequence;
                std::memcpy(out + 5, address.serialNumber, kSerialNumberLength);
                break;
            case FrameLayout::Plain: break;
        }
    }
    if (commandLength > 0) std::memcpy(out + header, command, commandLength);
    PutCrc(out, header + commandLength, layout);
    return total;
}

void PutCrc(uint8_t* frame, size_t bodyLength, FrameLayout layout) {
    uint16_t crc = Crc16(frame, bodyLength);
    if (CrcInverted(layout)) crc = static_cast<uint16_t>(~crc);
    frame[bodyLength] = static_cast<uint8_t>(crc >> 8);
    frame[bodyLength + 1] = static_cast<uint8_t>(crc & 0xFF);
}

uint16_t CarriedCrc(const uint8_t* frame, size_t n, FrameLayout layout) {
    uint16_t crc = static_cast<uint16_t>((frame[n - 2] << 8) | frame[n - 1]);
    return CrcInverted(layout) ? static_cast<uint16_t>(~crc) : crc;
}

bool CrcMatches(const uint8_t* frame, size_t n, FrameLayout layout) {
    return n >= 2 && CarriedCrc(frame, n, layout) == Crc16(frame, n - 2);
}

std::optional<ParsedFrame> ParseFrame(const uint8_t* frame, size_t n) {
    if (n < 3) return std::nullopt;
    ParsedFrame parsed;
    if (frame[0] == 0xFF && frame[1] == 0x7F && n > kFlagsOffset) {
        switch (frame[kFlagsOffset]) {
            case 0x00: parsed.layout = FrameLayout::Serial; break;
            case 0x03: parsed.layout = FrameLayout::ExtAddress; break;
            case 0x01: parsed.layout = FrameLayout::ExtSerial; break;
            default: return std::nullopt;
        }
    } else {
        parsed.layout = FrameLayout::Plain;
    }
    const FrameLayout layout = parsed.layout;
    const size_t header = HeaderSize(layout);
    if (n < header + 1 + 2) return std::nullopt;  // at least the command byte
    if (IsExtended(layout) && frame[kLengthOffset] != n) return std::nullopt;
    if (layout == FrameLayout::ExtAddress && frame[5] != 0x00) return std::nullopt;
    if (!CrcMatches(frame, n, layout)) return std::nullopt;

    switch (layout) {
        case FrameLayout::Plain: parsed.address.netAddress = frame[0]; break;
        case FrameLayout::Serial:
            std::memcpy(parsed.address.serialNumber, frame + 3, kSerialNumberLength);
            break;
        case FrameLayout::ExtAddress:
            parsed.address.sequence = frame[kSequenceOffset];
            parsed.address.netAddress = frame[kExtAddressOffset];
            break;
        case FrameLayout::ExtSerial:
            parsed.address.sequence = frame[kSequenceOffset];
            std::memcpy(parsed.address.serialNumber, frame + 5, kSerialNumberLength);
            break;
    }
    parsed.command = frame + header;
    parsed.commandLength = n - header - 2;
    return parsed;
}

}  // namespace tsk
