#pragma once
// The "Макрокоманды" menu: one item per macro file of the folder, captioned by the name up to its first ".".
#include <string>
#include <vector>

namespace tsk {

inline constexpr const char* kMacroExtension = ".kzm";

// File names (no folder) ending in ".kzm" in any letter case, regular files only, sorted by name with
// ASCII case folded (as Windows lists them; the order of a Linux folder listing means nothing).
// A missing or unreadable folder gives none.
std::vector<std::string> ListMacroFiles(const std::string& folder);

// "report.kzm" -> "report"; "a.b.kzm" -> "a".
std::string MacroMenuCaption(const std::string& fileName);

// The file an item runs: its caption and ".kzm" (so the item of "a.b.kzm" looks for "a.kzm").
std::string MacroFileForCaption(const std::string& caption);

}  // namespace tsk
