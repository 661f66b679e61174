#pragma once
// The per-position bounds of the controller search and the serial-number masks typed by a person.
#include <optional>
#include <string>

namespace tsk {

inline constexpr const char* kSearchLowDefault = "00000000";
inline constexpr const char* kSearchHighDefault = "99999999";

struct TSearchBounds {
    std::string low;   // 8 characters: the lowest character tried at each position
    std::string high;  // 8 characters: the highest
};

// The typed texts padded (low with '0', high with '9') and cut to 8 characters. Raises TError with a
// message for the user when a character is not a digit or a Latin capital letter, or when a position's
// low character lies above its high one (the search would never end at that position).
TSearchBounds MakeSearchBounds(const std::string& lowText, const std::string& highText);

// A serial-number mask as typed: digits, Latin capital letters and the wildcard '?', at most 8 of them.
// nullopt when it is fine, else the message for the user. An empty mask is refused too: it would address
// every device on the line.
std::optional<std::string> SerialMaskError(const std::string& mask);

}  // namespace tsk
