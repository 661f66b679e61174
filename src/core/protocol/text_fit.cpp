#include "core/protocol/text_fit.h"

#include <cstdint>

namespace tsk {
namespace {

// Bytes of the character at text[pos]: a well-formed UTF-8 sequence, or a malformed one's maximal valid
// prefix (at least one byte). The CP1251 conversion takes characters apart the same way, so each counted
// character is exactly one byte on the wire.
size_t CharacterLength(std::string_view text, size_t pos) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    size_t more = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed second byte: rules out overlong forms and surrogates
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    }
    size_t n = 1;
    for (size_t k = 0; k < more && pos + n < text.size(); ++k) {
        const auto c = static_cast<uint8_t>(text[pos + n]);
        if (c < lo || c > hi) break;
        lo = 0x80;
        hi = 0xBF;
        ++n;
    }
    return n;
}

}  // namespace

std::string FitText(std::string_view text, size_t width) {
    size_t pos = 0;
    size_t count = 0;
    while (pos < text.size() && count < width) {
        pos += CharacterLength(text, pos);
        ++count;
    }
    std::string out(text.substr(0, pos));
    out.append(width - count, ' ');
    return out;
}

}  // namespace tsk
