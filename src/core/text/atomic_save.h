#pragma once
// Replacing a file so that a crash or a full disk leaves either the old content or the new, never half.
#include <string>
#include <string_view>

namespace tsk {

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path. The file keeps
// its permission bits (a new one gets 0644). On failure path is untouched, no temporary file remains and
// TError names the file. Temporary files that killed saves left in the folder (over a minute old and held
// by no save) are removed first.
void AtomicSave(const std::string& path, std::string_view bytes);

// True when the file exists and its owner may not write it: the user protected it on purpose, and
// AtomicSave (a rename over the old file) would otherwise replace it regardless.
bool IsReadOnlyFile(const std::string& path);

}  // namespace tsk
