#include "core/connection/str_prm.h"

#include <charconv>

namespace tsk {

bool ParseDecimal(std::string_view text, int64_t& value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes "-" but not "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    int64_t parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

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

bool TStrPrm::NextNumber(int64_t& value) {
    std::string token;
    if (NextToken(token) <= 0) return false;
    return ParseDecimal(token, value);
}

void TStrPrm::ReadInt(int32_t& field) {
    int64_t value = 0;
    if (NextNumber(value)) field = static_cast<int32_t>(value);
}

void TStrPrm::ReadInt(uint32_t& field) {
    int64_t value = 0;
    if (NextNumber(value)) field = static_cast<uint32_t>(value);
}

void TStrPrm::ReadByte(uint8_t& field) {
    int64_t value = 0;
    if (NextNumber(value)) field = static_cast<uint8_t>(value);
}

void TStrPrm::ReadBool(bool& field) {
    int64_t value = 1;
    NextNumber(value);
    field = value != 0;
}

void TStrPrm::ReadText(std::string& field) { NextToken(field); }

void TStrPrm::FlushPending() {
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
