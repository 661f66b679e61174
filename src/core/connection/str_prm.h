#pragma once
// Parameter-text record: every port type takes its comma-separated parameter text apart with it,
// and the settings editors build the text with it. One record serves one direction at a time.
#include <cstdint>
#include <string>
#include <string_view>

namespace tsk {

class TStrPrm {
   public:
    TStrPrm() = default;
    explicit TStrPrm(std::string_view text) : text_(text) {}

    // Reading. Takes the next field off the front of the remaining text. Returns -1 when nothing is
    // left (text untouched), else the field's length; an empty field (0) leaves text untouched too.
    int NextToken(std::string& text);

    // A number field that must lie in [min, max]. kAbsent (field untouched) when the field is missing, empty
    // or not a number; kOutOfRange (field untouched) when it is a number outside the range, however long.
    enum class Number { kAbsent, kRead, kOutOfRange };
    Number ReadNumber(int64_t& field, int64_t min, int64_t max);

    // Number fields: a missing, empty or non-numeric field keeps the field's current value (the type's
    // default); so does a number wider than 32 bits, which no field can hold. The value is stored in the
    // field's width, so a byte field keeps the low 8 bits.
    void ReadInt(int32_t& field);
    void ReadInt(uint32_t& field);
    void ReadByte(uint8_t& field);
    // A number whose fallback is 1, stored as "non-zero": a missing boolean is true.
    void ReadBool(bool& field);
    // Keeps the current text on a missing or empty field.
    void ReadText(std::string& field);

    // Writing. Fields equal to the default are skipped; the skipped separators are written only when a
    // later field follows, so trailing defaults leave no commas.
    void SkipField() { ++pending_; }
    void AddNumber(int64_t value);
    void AddText(std::string_view value);

    // The accumulated text (while writing) or what is left of it (while reading).
    const std::string& Text() const { return text_; }

   private:
    // The next field as a number of 32 bits (signed or unsigned); false for anything else.
    bool Next32(int64_t& value);
    void FlushPending();

    std::string text_;
    int pending_ = 0;
};

}  // namespace tsk
