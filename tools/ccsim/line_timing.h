#pragma once
// How long a byte takes on a serial line: a pseudo-terminal passes bytes at once, so the simulator paces
// them itself.
#include <termios.h>

#include <cstdint>

namespace ccsim {

// The rate of a termios speed code (B9600 -> 9600); 0 for B0 and codes this table does not know.
uint32_t BaudOf(speed_t code);

// Start bit, data bits, parity bit when enabled, one or two stop bits.
unsigned BitsPerCharacter(const termios& settings);

// Nanoseconds for one character; 0 (no pacing) when baud is 0.
int64_t CharacterTimeNs(uint32_t baud, unsigned bits);

}  // namespace ccsim
