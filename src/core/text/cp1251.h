#pragma once
// Windows-1251 <-> UTF-8. The device and the program's files speak CP1251; everything inside is UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace tsk {

// Every byte decodes: 0x00-0x7F as ASCII, 0x98 (unassigned in CP1251) to U+0098, as Qt's codec does.
std::string Cp1251ToUtf8(std::string_view bytes);

// One byte of a frame as a reader of the raw bytes sees it: printable ASCII and the Cyrillic letters of
// CP1251 (А..я, Ё, ё) as their characters, any other byte as ".".
std::string ByteAsText(uint8_t byte);

// Characters CP1251 lacks and malformed UTF-8 become '?'. When lossy is given it tells whether that happened.
std::string Utf8ToCp1251(std::string_view utf8, bool* lossy = nullptr);

}  // namespace tsk
