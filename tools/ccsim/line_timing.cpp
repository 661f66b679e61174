#include "ccsim/line_timing.h"

namespace ccsim {

uint32_t BaudOf(speed_t code) {
    struct Rate {
        speed_t code;
        uint32_t baud;
    };
    static constexpr Rate kRates[] = {
        {B50, 50},          {B75, 75},          {B110, 110},        {B134, 134},        {B150, 150},
        {B200, 200},        {B300, 300},        {B600, 600},        {B1200, 1200},      {B1800, 1800},
        {B2400, 2400},      {B4800, 4800},      {B9600, 9600},      {B19200, 19200},    {B38400, 38400},
        {B57600, 57600},    {B115200, 115200},  {B230400, 230400},  {B460800, 460800},  {B500000, 500000},
        {B576000, 576000},  {B921600, 921600},  {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000},
        {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000}, {B4000000, 4000000},
    };
    for (const Rate& rate : kRates) {
        if (rate.code == code) return rate.baud;
    }
    return 0;
}

unsigned BitsPerCharacter(const termios& settings) {
    unsigned dataBits = 8;
    switch (settings.c_cflag & CSIZE) {
        case CS5: dataBits = 5; break;
        case CS6: dataBits = 6; break;
        case CS7: dataBits = 7; break;
        default: break;
    }
    const unsigned parity = (settings.c_cflag & PARENB) ? 1 : 0;
    const unsigned stop = (settings.c_cflag & CSTOPB) ? 2 : 1;
    return 1 + dataBits + parity + stop;
}

int64_t CharacterTimeNs(uint32_t baud, unsigned bits) {
    if (baud == 0) return 0;
    return static_cast<int64_t>(bits) * 1000000000 / baud;
}

}  // namespace ccsim
