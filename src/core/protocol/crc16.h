#pragma once
// CRC-16 with the Modbus parameters (reflected polynomial 0xA001, initial 0xFFFF, no final XOR).
#include <cstddef>
#include <cstdint>

namespace tsk {

// The CRC-16/MODBUS value of count bytes (0x4B37 for the ASCII digits 1..9).
uint16_t Crc16(const uint8_t* bytes, size_t count);

}  // namespace tsk
