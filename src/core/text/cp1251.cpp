#include "core/text/cp1251.h"

#include <array>
#include <cstdint>

namespace tsk {
namespace {

// Code points of bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
constexpr std::array<char16_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};
constexpr char32_t kCyrillicA = 0x0410;  // byte 0xC0

struct TUtf8Seq {
    std::array<char, 3> bytes{};
    uint8_t size = 0;
};

// UTF-8 form of each byte 0x80-0xFF, computed once at compile time so decoding is a lookup.
constexpr std::array<TUtf8Seq, 128> MakeDecodeTable() {
    std::array<TUtf8Seq, 128> table{};
    for (unsigned i = 0; i < 128; ++i) {
        char32_t cp = i < 64 ? kHighTable[i] : kCyrillicA + (i - 64);
        TUtf8Seq& seq = table[i];
        if (cp < 0x800) {
            seq.bytes = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0};
            seq.size = 2;
        } else {
            seq.bytes = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (cp & 0x3F))};
            seq.size = 3;
        }
    }
    return table;
}
constexpr std::array<TUtf8Seq, 128> kDecodeTable = MakeDecodeTable();

// CP1251 byte for a code point, or 0 when the code page has none.
unsigned char EncodeCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= kCyrillicA && cp < kCyrillicA + 64) return static_cast<unsigned char>(0xC0 + (cp - kCyrillicA));
    for (unsigned i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == cp) return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one character at s[pos] and advances pos. A malformed sequence yields kInvalid and consumes
// its maximal valid prefix (at least one byte), so each broken piece becomes exactly one '?' and the next
// well-formed character is never swallowed.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;

    int more = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte (rules out overlongs, surrogates)
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return kInvalid;  // stray continuation byte, C0/C1 overlong lead, or beyond U+10FFFF
    }
    for (int k = 0; k < more; ++k) {
        if (pos >= s.size()) return kInvalid;
        const unsigned char c = byte(pos);
        if (c < lo || c > hi) return kInvalid;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
        ++pos;
    }
    return cp;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
    size_t size = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        size += b < 0x80 ? 1 : kDecodeTable[b - 0x80].size;
    }
    std::string out;
    out.reserve(size);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            const TUtf8Seq& seq = kDecodeTable[b - 0x80];
            out.append(seq.bytes.data(), seq.size);
        }
    }
    return out;
}

std::string ByteAsText(uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
    if (byte >= 0xC0 || byte == 0xA8 || byte == 0xB8)
        return Cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
    return ".";
}

std::string Utf8ToCp1251(std::string_view utf8, bool* lossy) {
    std::string out;
    out.reserve(utf8.size());  // never more bytes than the input
    bool replaced = false;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos);
        const unsigned char b = cp == kInvalid ? 0 : EncodeCodePoint(cp);
        if (b == 0 && cp != 0) {
            out.push_back('?');
            replaced = true;
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    if (lossy) *lossy = replaced;
    return out;
}

}  // namespace tsk
