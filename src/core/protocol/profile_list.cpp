/*
 * Loads and saves the profile file and the serial-number lists. LoadProfileList sorts each
 * non-empty line into a usable profile or a bad line with its error, and feeds the errors to a
 * TBadLineReport that shows only the first few. TProfileList keeps the usable lines sorted by its
 * order and keeps the bad lines aside, so Save writes both back. A failed Load blocks every later
 * Save until a Load succeeds.
 */
#include "core/protocol/profile_list.h"

#include <algorithm>

#include "core/connection/port_types.h"
#include "core/error.h"
#include "core/protocol/profile.h"
#include "core/protocol/search_bounds.h"
#include "core/settings_path.h"
#include "core/text/atomic_save.h"
#include "core/text/text_file.h"

namespace tsk {
namespace {

// Cut to at most bytes, never inside a UTF-8 sequence.
std::string CutText(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

}  // namespace

void TBadLineReport::Add(const std::string& path, size_t lineNumber, const std::string& error) {
    // Only the first kShownBadLines errors are kept as text; every later one just raises the count
    // that Lines reports.
    if (shown_.size() == kShownBadLines) {
        ++more_;
        return;
    }
    shown_.push_back(
        CutText(path + ", строка " + std::to_string(lineNumber) + ": " + error, kBadLineTextBytes));
}

std::vector<std::string> TBadLineReport::Lines() const {
    std::vector<std::string> lines = shown_;
    if (more_ > 0) lines.push_back("... и ещё " + std::to_string(more_) + " строк с ошибками");
    return lines;
}

TLoadedProfiles LoadProfileList(const std::string& path) {
    TLoadedProfiles list;
    const auto lines = ReadTextFileLinesIfExists(path);
    if (!lines) return list;
    for (size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (line.empty()) continue;
        try {
            ParseProfile(line);
            list.profiles.push_back(line);
        } catch (const TUnsupportedPortType&) {
            list.profiles.push_back(line);  // well formed; kept for the builds that open it
        } catch (const TError& e) {
            list.badLines.push_back(line);
            // Line numbers are 1-based and count the empty lines that were skipped, so they match
            // the file as an editor shows it.
            list.errors.Add(path, i + 1, e.what());
        }
    }
    return list;
}

std::string FindProfile(const std::vector<std::string>& profiles, const std::string& name) {
    for (const auto& profile : profiles) {
        // Only lines containing "=" can match, so a line without a name is never found, not even
        // when name is empty.
        if (profile.find('=') != std::string::npos && ProfileName(profile) == name) return profile;
    }
    return {};
}

TProfileList::TProfileList(std::string path, TProfileOrder less)
    : path_(std::move(path)), less_(less ? std::move(less) : std::less<std::string>()) {}

std::vector<std::string> TProfileList::Load() {
    entries_.clear();
    keptLines_.clear();
    loadError_.clear();
    TLoadedProfiles list;
    try {
        list = LoadProfileList(path_);
    } catch (const TError& e) {
        loadError_ = e.what();
        // The whole file failed to read. The recorded error makes Save refuse, so a file that
        // could not be read is never overwritten with an empty list.
        return {loadError_};
    }
    entries_ = std::move(list.profiles);
    keptLines_ = std::move(list.badLines);
    // A stable sort keeps entries that compare equal in their file order.
    std::stable_sort(entries_.begin(), entries_.end(), less_);
    return list.errors.Lines();
}

void TProfileList::Save() const {
    if (!loadError_.empty()) {
        throw TError("Список подключений не сохранен: файл " + path_ +
                     " не был прочитан при запуске программы (" + loadError_ + ")");
    }
    if (IsReadOnlyFile(path_)) {
        throw TError("Список подключений не сохранен: файл " + path_ + " доступен только для чтения");
    }
    std::vector<std::string> lines = entries_;
    // The kept bad lines are written after all the entries, so they move to the end of the file
    // rather than staying where they stood.
    lines.insert(lines.end(), keptLines_.begin(), keptLines_.end());
    WriteTextFileLines(path_, lines);
}

int TProfileList::IndexOf(const std::string& line) const {
    const auto it = std::find(entries_.begin(), entries_.end(), line);
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

std::string TProfileList::UnusedName(const std::string& prefix) const {
    for (int n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (FindProfile(entries_, name).empty()) return name;
    }
}

int TProfileList::Insert(const std::string& line) {
    // upper_bound places a new line after any entries equal to it. The result follows less_ only
    // while the entries are in that order, which Assign does not ensure.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), line, less_) - entries_.begin();
    entries_.insert(entries_.begin() + at, line);
    return static_cast<int>(at);
}

int TProfileList::Replace(int index, const std::string& line) {
    // The new text is placed by the order, so the returned index can differ from index. An
    // out-of-range index removes nothing, and the line is just inserted.
    Remove(index);
    return Insert(line);
}

void TProfileList::Remove(int index) {
    if (index >= 0 && index < Count()) entries_.erase(entries_.begin() + index);
}

void TProfileList::Assign(std::vector<std::string> lines) { entries_ = std::move(lines); }

std::vector<std::string> LoadSerialNumbers(const std::string& path) {
    std::vector<std::string> serials;
    const auto lines = ReadTextFileLinesIfExists(path);
    if (!lines) return serials;
    for (size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (line.empty()) continue;
        // The first line that is no serial number or mask throws, and none of the numbers read so
        // far are returned.
        if (SerialMaskError(line)) {
            throw TError(path + ", строка " + std::to_string(i + 1) + ": '" + line +
                         "' - не заводской номер (до 8 цифр, латинских букв или '?')");
        }
        serials.push_back(line);
    }
    return serials;
}

namespace {

std::string SettingsFolder() {
    const std::string settings = SettingsFilePath();
    const size_t slash = settings.rfind('/');
    // With no '/' in the settings path, the current folder "." holds the serial-number files.
    return slash == std::string::npos ? std::string(".") : settings.substr(0, slash);
}

}  // namespace

std::string SerialSaveFilePath() { return SettingsFolder() + "/" + kSerialListFile; }

std::string SerialListFolder() { return SettingsFolder() + "/" + kSerialListFolderName; }

void SaveSerialNumbers(const std::string& path, const std::vector<std::string>& serialNumbers) {
    WriteTextFileLines(path, serialNumbers);
}

}  // namespace tsk
