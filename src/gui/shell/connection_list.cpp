/*
 * Holds the connection profile lines of one file. Load sorts the lines that parse, or that only
 * name an unsupported port type, into entries_ and keeps the rest in keptLines_. Save writes the
 * entries followed by the kept lines. Insert keeps entries_ sorted by ProfileLess, while Assign
 * takes lines in the order given. A failed read sets loadError_, which blocks every Save until the
 * next successful Load.
 */
#include "gui/shell/connection_list.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>

#include "core/connection/port_types.h"
#include "core/error.h"
#include "core/protocol/profile.h"
#include "core/protocol/profile_list.h"
#include "core/text/text_file.h"
#include "gui/shell/file_access.h"

namespace tsk::gui {

bool ProfileLess(const std::string& a, const std::string& b) {
    // Latin names before Cyrillic ones, "Ё" beside "Е": the order Windows gave this list.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int order = collator.compare(QString::fromStdString(a), QString::fromStdString(b));
    // Names the collator ranks equal, such as "abc" and "ABC", fall back to byte order, so "ABC"
    // comes first and only identical lines compare equal.
    return order != 0 ? order < 0 : a < b;
}

TConnectionList::TConnectionList(std::string path) : path_(std::move(path)) {}

std::vector<std::string> TConnectionList::Load() {
    // All three are cleared, so a reload starts fresh and an earlier read error no longer blocks
    // Save.
    entries_.clear();
    keptLines_.clear();
    loadError_.clear();
    std::vector<std::string> problems;
    std::optional<std::vector<std::string>> lines;
    try {
        lines = ReadTextFileLinesIfExists(path_);
    } catch (const TError& e) {
        loadError_ = e.what();
        problems.push_back(loadError_);
        return problems;
    }
    // No file: an empty list, no problems, and Save stays allowed.
    if (!lines) return problems;
    TBadLineReport report;
    for (size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        // Blank lines go into neither list, so Save does not write them back.
        if (line.empty()) continue;
        try {
            ParseProfile(line);
            entries_.push_back(line);
        } catch (const TUnsupportedPortType&) {
            entries_.push_back(line);  // well formed; this build just cannot open it
        } catch (const TError& e) {
            keptLines_.push_back(line);
            // Line numbers are counted from 1, so the file's third line is reported as 3.
            report.Add(path_, i + 1, e.what());
        }
    }
    problems = report.Lines();
    // With ties only between identical lines, the stable sort keeps duplicates in file order.
    std::stable_sort(entries_.begin(), entries_.end(), ProfileLess);
    return problems;
}

void TConnectionList::Save() const {
    // A file that was never read is refused first, so a partial list cannot overwrite it.
    if (!loadError_.empty()) {
        throw TError("Список подключений не сохранен: файл " + path_ +
                     " не был прочитан при запуске программы (" + loadError_ + ")");
    }
    if (IsReadOnlyFile(path_)) {
        throw TError("Список подключений не сохранен: файл " + path_ + " доступен только для чтения");
    }
    std::vector<std::string> lines = entries_;
    // Kept lines go after the entries, so an unparsable line moves to the end of the file on the
    // first save.
    lines.insert(lines.end(), keptLines_.begin(), keptLines_.end());
    WriteTextFileLines(path_, lines);
}

int TConnectionList::IndexOf(const std::string& line) const {
    const auto it = std::find(entries_.begin(), entries_.end(), line);
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

int TConnectionList::Insert(const std::string& line) {
    // upper_bound places a new line after any equal ones, so duplicate text is kept and IndexOf
    // finds the older copy.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), line, ProfileLess) - entries_.begin();
    entries_.insert(entries_.begin() + at, line);
    return static_cast<int>(at);
}

int TConnectionList::Replace(int index, const std::string& line) {
    // The new text is placed by sort order, so its index may differ from index. An out-of-range
    // index removes nothing and only inserts.
    Remove(index);
    return Insert(line);
}

void TConnectionList::Remove(int index) {
    if (index >= 0 && index < Count()) entries_.erase(entries_.begin() + index);
}

// Neither sorted nor parsed; later Inserts assume a sorted list.
void TConnectionList::Assign(std::vector<std::string> lines) { entries_ = std::move(lines); }

std::string TConnectionList::DisplayText(const std::string& line) {
    const size_t eq = line.find('=');
    // "Office=x" gives the name "Office" and the definition "x". "=x" has an empty name, so
    // DisplayText returns the whole "=x" while Definition still returns "x".
    return eq == std::string::npos || eq == 0 ? line : line.substr(0, eq);
}

std::string TConnectionList::Definition(const std::string& line) {
    const size_t eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(eq + 1);
}

}  // namespace tsk::gui
