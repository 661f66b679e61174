#include "core/protocol/crc16.h"

#include <array>

namespace tsk {
namespace {

// The two 256-byte tables of the classic table-driven form, generated at compile time: one gives the
// new high byte of the register, the other the new low byte, indexed by (low byte XOR data byte).
struct CrcTables {
    std::array<uint8_t, 256> hi{};
    std::array<uint8_t, 256> lo{};
};

constexpr CrcTables MakeTables() {
    CrcTables t;
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        t.hi[i] = static_cast<uint8_t>(crc >> 8);
        t.lo[i] = static_cast<uint8_t>(crc & 0xFFu);
    }
    return t;
}

constexpr CrcTables kTables = MakeTables();

}  // namespace

uint16_t Crc16(const uint8_t* bytes, size_t count) {
    uint8_t hi = 0xFF;
    uint8_t lo = 0xFF;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t index = lo ^ bytes[i];
        lo = hi ^ kTables.lo[index];
        hi = kTables.hi[index];
    }
    return static_cast<uint16_t>((hi << 8) | lo);
}

}  // namespace tsk
