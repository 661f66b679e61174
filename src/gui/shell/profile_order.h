#pragma once
// The order of the connection box: the profile list of core keeps its lines in it.
#include <string>

namespace tsk::gui {

// Alphabetical order of profile lines, letter case ignored: Latin names before Cyrillic ones, "Ё" beside
// "Е", as the connection box has always shown them.
bool ProfileLess(const std::string& a, const std::string& b);

}  // namespace tsk::gui
