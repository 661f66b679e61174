/*
 * Derives the eight-byte key from the serial text and XORs a password field with that key and a
 * running counter.
 */
#include "core/controller_pages/gsm_password.h"

namespace tsk {

TGsmScrambleKey GsmScrambleKey(std::string_view serialBytes) {
    TGsmScrambleKey key{};
    for (size_t i = 0; i < key.size() && i < serialBytes.size(); ++i)
        key[i] = static_cast<uint8_t>(serialBytes[i]);
    return key;
}

void ScrambleGsmPassword(std::array<uint8_t, kGsmTextFieldSize>& field, const TGsmScrambleKey& key,
                         uint8_t base) {
    for (size_t i = 0; i < kGsmTextMax; ++i) {
        // Example with base 0x5A: byte 2 is XORed with key[2] ^ 0x60, since 3*2 + 0x5A = 0x60.
        field[i] ^= static_cast<uint8_t>(key[i % key.size()] ^ ((3 * i + base) & 0xFF));
    }
    field[kGsmTextMax] = 0;
}

}  // namespace tsk
