#pragma once
// Bytes as two-digit upper-case hexadecimal separated by single spaces, and back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsk {

std::string FormatHex(const uint8_t* bytes, size_t count);

// One byte from exactly two hexadecimal digits; std::nullopt otherwise.
std::optional<uint8_t> ParseHexByte(std::string_view text);

// Bytes from a text of two-digit groups separated by spaces ("03 14 00"); std::nullopt on any bad group.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text);

}  // namespace tsk
