#pragma once
// How long a byte takes on a serial line: a pseudo-terminal passes bytes at once, so the simulator paces
// them itself.
#include <termios.h>

#include <cstdint>

namespace ccsim {

// Start bit, data bits, parity bit when enabled, one or two stop bits.
unsigned BitsPerCharacter(const termios& settings);

// Nanoseconds for one character; 0 (no pacing) when baud is 0.
int64_t CharacterTimeNs(uint32_t baud, unsigned bits);

}  // namespace ccsim
