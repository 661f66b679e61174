/*
 * Turns the character framing in termios and a baud rate into the time one character takes on the
 * line.
 */
#include "ccsim/line_timing.h"

namespace ccsim {

unsigned BitsPerCharacter(const termios& settings) {
    // Any size other than CS5, CS6 or CS7 counts as 8 bits.
    unsigned dataBits = 8;
    switch (settings.c_cflag & CSIZE) {
        case CS5:
            dataBits = 5;
            break;
        case CS6:
            dataBits = 6;
            break;
        case CS7:
            dataBits = 7;
            break;
        default:
            break;
    }
    const unsigned parity = (settings.c_cflag & PARENB) ? 1 : 0;
    const unsigned stop = (settings.c_cflag & CSTOPB) ? 2 : 1;
    return 1 + dataBits + parity + stop;
}

int64_t CharacterTimeNs(uint32_t baud, unsigned bits) {
    if (baud == 0) return 0;
    // 8N1 at 9600 baud: 10 bits give 1041666 ns.
    return static_cast<int64_t>(bits) * 1000000000 / baud;
}

}  // namespace ccsim
