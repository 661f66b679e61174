#pragma once
// What the program asks of a file before it rewrites it.
#include <string>

namespace tsk::gui {

// True when the file exists and its owner may not write it: the user protected it on purpose, and our
// atomic save (a rename over the old file) would otherwise replace it regardless.
bool IsReadOnlyFile(const std::string& path);

}  // namespace tsk::gui
