#pragma once
// The two password blocks of the GSM module never travel as plain text: the 81-byte field (the password
// padded with NULs) is mixed with the controller's serial number and a counter that starts at a fixed
// value per kind of password. The transform is its own inverse.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/controller_pages/gsm_blocks.h"

namespace tsk {

inline constexpr size_t kGsmScrambleKeyLength = 8;
using TGsmScrambleKey = std::array<uint8_t, kGsmScrambleKeyLength>;

// Starting values of the counter the controller expects for each kind of password.
inline constexpr uint8_t kSmtpPasswordBase = 0x5A;
inline constexpr uint8_t kApnPasswordBase = 0xA7;

// The key: the first eight bytes of the serial number text (parameter 0x12) as read, NUL-padded.
TGsmScrambleKey GsmScrambleKey(std::string_view serialBytes);

// byte[i] ^= key[i mod 8] ^ ((3 i + base) mod 256) for i = 0..79; byte 80 becomes 0.
void ScrambleGsmPassword(std::array<uint8_t, kGsmTextFieldSize>& field, const TGsmScrambleKey& key,
                         uint8_t base);

}  // namespace tsk
