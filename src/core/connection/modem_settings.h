#pragma once
// Settings of the dial-up modem port and their parameter text.
#include <cstdint>
#include <string>
#include <string_view>

namespace tsk {

struct TModemPrm {
    std::string phoneNumber;   // dialled after "D"; a leading "P" or "T" chooses pulse or tone
    uint8_t portNumber = 1;    // COM port of the modem
    std::string initString;    // sent once before the first dial, without the leading "AT"
    uint8_t connectWait = 30;  // seconds to wait for the connection; also the modem's S7
    uint8_t idleHangUp = 30;   // seconds of idleness after which the line is dropped
    uint32_t baudRate = 9600;  // the serial line to the modem
    bool useRlsd = true;       // the line is up while the modem's carrier detect says so

    friend bool operator==(const TModemPrm&, const TModemPrm&) = default;
};

inline constexpr const char* kModemSettingsErrorText = "Ошибка задания параметров модема";

// Phone number, port number, init string, connect wait, idle hang-up, baud rate, use RLSD; empty or
// missing fields keep the defaults. Throws TError(kModemSettingsErrorText) for port 0, a baud rate
// outside 100..115200, a phone number with anything but dial characters, or an init string with control
// characters (either would let a profile slip its own commands to the modem).
TModemPrm ParseModemParams(std::string_view text);

// Fields equal to the defaults are left empty; the defaults give "".
std::string ComposeModemParams(const TModemPrm& settings);

// Digits, "*", "#", "A".."D", the Hayes dial modifiers "P", "T", "W", ",", "@", "!" and the blanks,
// dashes, brackets and "+" of written numbers. Nothing that ends or adds a command (";", CR, letters).
bool IsDialableNumber(std::string_view number);

}  // namespace tsk
