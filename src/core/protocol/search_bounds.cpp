/*
 * Turns the typed search range into per-position bounds and checks serial-number masks typed by a
 * user. MakeSearchBounds checks the raw texts' characters first, then pads them and compares them
 * position by position, raising TError. SerialMaskError raises nothing and returns the message
 * instead.
 */
#include "core/protocol/search_bounds.h"

#include "core/error.h"
#include "core/protocol/frame.h"

namespace tsk {
namespace {

bool IsSerialCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// Cuts to kSerialNumberLength and fills what is left with filler. With the 8 characters the header
// gives, "12" padded with '9' becomes "12999999".
std::string Pad(const std::string& text, char filler) {
    std::string padded = text.substr(0, kSerialNumberLength);
    padded.resize(kSerialNumberLength, filler);
    return padded;
}

// Runs on the raw text before Pad, so characters beyond the eighth are checked even though Pad
// later drops them.
void CheckCharacters(const std::string& text, const char* what) {
    for (const char c : text) {
        if (!IsSerialCharacter(c)) {
            throw TError(std::string(what) + " может содержать только цифры и заглавные латинские буквы: \"" +
                         text + "\"");
        }
    }
}

}  // namespace

TSearchBounds MakeSearchBounds(const std::string& lowText, const std::string& highText) {
    CheckCharacters(lowText, "Начальный S/N");
    CheckCharacters(highText, "Конечный S/N");
    TSearchBounds bounds{Pad(lowText, '0'), Pad(highText, '9')};
    // Characters compare by code, and digits sort below letters. Low "A" against high "9" fails at
    // position 1, while low "0" against high "Z" passes.
    for (size_t i = 0; i < kSerialNumberLength; ++i) {
        if (bounds.low[i] > bounds.high[i]) {
            // i + 1 turns the index into the 1-based position the user counts.
            throw TError("Начальный S/N " + bounds.low + " больше конечного " + bounds.high + " в позиции " +
                         std::to_string(i + 1));
        }
    }
    return bounds;
}

std::optional<std::string> SerialMaskError(const std::string& mask) {
    if (mask.empty())
        return std::string("Маска S/N не задана: введите заводской номер из 8 символов (?-любой символ)");
    // Shorter masks pass; only an over-long one is refused.
    if (mask.size() > kSerialNumberLength) {
        return "Маска S/N длиннее 8 символов: \"" + mask + "\"";
    }
    for (const char c : mask) {
        // The wildcard '?' is allowed only in masks, not in search bounds.
        if (c != '?' && !IsSerialCharacter(c)) {
            return "Маска S/N может содержать только цифры, заглавные латинские буквы и знак '?': \"" + mask +
                   "\"";
        }
    }
    return std::nullopt;
}

}  // namespace tsk
