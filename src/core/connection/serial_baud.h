#pragma once
// Line rates beyond the fixed B-constants of termios. Kept apart because the kernel's termios2
// header cannot share a translation unit with <termios.h>.
#include <cstdint>

namespace tsk {

// Sets input and output rate of an open tty to any value (termios2, BOTHER). False when refused.
bool SetArbitraryLineBaud(int fd, uint32_t baud);

// The output rate the driver holds for the tty; 0 when it cannot be read.
uint32_t LineBaud(int fd);

}  // namespace tsk
