/*
 * Reads a modem parameter text field by field into TModemPrm and rejects values the modem line
 * cannot use. ComposeModemParams writes the fields back in the same order, skipping any field that
 * equals the value in a default-constructed TModemPrm.
 */
#include "core/connection/modem_settings.h"

#include "core/connection/str_prm.h"
#include "core/error.h"

namespace tsk {
namespace {

constexpr uint32_t kMinBaud = 100;
constexpr uint32_t kMaxBaud = 115200;

bool HasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Only bytes below 0x20 and DEL count as control characters, so bytes at 0x80 and above
        // pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

bool IsDialableNumber(std::string_view number) {
    // Besides digits, the allowed characters are the tone keys, the dial modifiers, punctuation
    // and blank; an empty number passes.
    static constexpr std::string_view kDialCharacters = "0123456789*#ABCDabcdPpTtWw,@!+-() ";
    return number.find_first_not_of(kDialCharacters) == std::string_view::npos;
}

TModemPrm ParseModemParams(std::string_view text) {
    TModemPrm prm;
    TStrPrm reader(text);
    // The read order here must match the write order in ComposeModemParams.
    reader.ReadText(prm.phoneNumber);
    reader.ReadByte(prm.portNumber);
    reader.ReadText(prm.initString);
    reader.ReadByte(prm.connectWait);
    reader.ReadByte(prm.idleHangUp);
    reader.ReadInt(prm.baudRate);
    reader.ReadBool(prm.useRlsd);
    // Port 0 is rejected, and the baud rate must lie in 100..115200.
    if (prm.portNumber == 0 || prm.baudRate < kMinBaud || prm.baudRate > kMaxBaud ||
        !IsDialableNumber(prm.phoneNumber) || HasControlCharacter(prm.initString))
        throw TError(kModemSettingsErrorText);
    return prm;
}

std::string ComposeModemParams(const TModemPrm& s) {
    const TModemPrm d;
    TStrPrm w;
    const auto text = [&w](const std::string& value, const std::string& def) {
        value == def ? w.SkipField() : w.AddText(value);
    };
    const auto number = [&w](int64_t value, int64_t def) {
        value == def ? w.SkipField() : w.AddNumber(value);
    };
    text(s.phoneNumber, d.phoneNumber);
    number(s.portNumber, d.portNumber);
    text(s.initString, d.initString);
    number(s.connectWait, d.connectWait);
    number(s.idleHangUp, d.idleHangUp);
    number(s.baudRate, d.baudRate);
    // The flag is written as 1 or 0 and compared with the default in the same form.
    number(s.useRlsd ? 1 : 0, d.useRlsd ? 1 : 0);
    return w.Text();
}

}  // namespace tsk
