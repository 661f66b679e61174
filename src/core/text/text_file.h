#pragma once
// The program's text files: CP1251 on disk with CR LF line ends, UTF-8 lines in memory.
#include <optional>
#include <string>
#include <vector>

namespace tsk {

// Longest line (CP1251 bytes, without its line end) a text file may hold; longer means a damaged file.
inline constexpr size_t kMaxTextLineBytes = 64 * 1024;

// Reads the file as UTF-8 lines. CR LF, LF and CR alone end a line; the last line may have no line end.
// Raises TError when the file is missing or unreadable, is no regular file (path + " не является файлом":
// a FIFO, a device, a folder), holds NUL bytes, or has a line over the limit.
std::vector<std::string> ReadTextFileLines(const std::string& path);

// As ReadTextFileLines, but a missing file gives std::nullopt instead of an error.
std::optional<std::vector<std::string>> ReadTextFileLinesIfExists(const std::string& path);

// The file's bytes as they are, binary or not; std::nullopt when it holds more than maxBytes. Raises
// TError "Файл не найден: " + path when it is missing, the read error when it cannot be read, and
// path + " не является файлом" when it is no regular file.
std::optional<std::string> ReadFileBytes(const std::string& path, size_t maxBytes);

// Writes the lines in CP1251, each ending in CR LF, replacing the file atomically (see AtomicSave).
// Lines must not contain line breaks themselves.
void WriteTextFileLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tsk
