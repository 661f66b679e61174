/*
 * Takes a comma-separated parameter text apart field by field from the front, and builds one by
 * appending fields, where skipped default fields become separators only once a later field
 * follows.
 */
#include "core/connection/str_prm.h"

#include <limits>

#include "core/text/integer_text.h"

namespace tsk {

// The comma is erased before the field is cut off, so one call uses up field and separator:
// "12,,5" gives "12" leaving ",5", then 0 leaving "5", then "5" leaving "", then -1.
int TStrPrm::NextToken(std::string& text) {
    if (text_.empty()) return -1;
    size_t length = text_.find(',');
    if (length == std::string::npos) {
        length = text_.size();
    } else {
        text_.erase(length, 1);
    }
    if (length > 0) {
        text = text_.substr(0, length);
        text_.erase(0, length);
    }
    return static_cast<int>(length);
}

TStrPrm::Number TStrPrm::ReadNumber(int64_t& field, int64_t min, int64_t max) {
    std::string token;
    if (NextToken(token) <= 0) return Number::kAbsent;
    if (const auto value = ParseDecimal(token, min, max)) {
        field = *value;
        return Number::kRead;
    }
    return IsDecimalText(token) ? Number::kOutOfRange : Number::kAbsent;
}

bool TStrPrm::Next32(int64_t& value) {
    return ReadNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()) ==
           Number::kRead;
}

void TStrPrm::ReadInt(int32_t& field) {
    int64_t value = 0;
    if (ReadNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()) ==
        Number::kRead) {
        field = static_cast<int32_t>(value);
    }
}

void TStrPrm::ReadInt(uint32_t& field) {
    int64_t value = 0;
    if (Next32(value)) field = static_cast<uint32_t>(value);
}

void TStrPrm::ReadByte(uint8_t& field) {
    int64_t value = 0;
    if (Next32(value)) field = static_cast<uint8_t>(value);
}

void TStrPrm::ReadBool(bool& field) {
    // Next32 leaves value alone on any failure, so a missing or non-numeric field reads as true
    // and only a literal 0 reads as false.
    int64_t value = 1;
    Next32(value);
    field = value != 0;
}

void TStrPrm::ReadText(std::string& field) { NextToken(field); }

void TStrPrm::FlushPending() {
    // pending_ starts at 0, so the first field has no leading comma; after that each field owes
    // one separator plus one per SkipField: add 5, skip, skip, add "x" gives "5,,,x".
    text_.append(static_cast<size_t>(pending_), ',');
    pending_ = 1;
}

void TStrPrm::AddNumber(int64_t value) {
    FlushPending();
    text_ += std::to_string(value);
}

void TStrPrm::AddText(std::string_view value) {
    FlushPending();
    text_ += value;
}

}  // namespace tsk
