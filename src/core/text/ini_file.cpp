/*
 * Keeps a settings file in memory as a vector of parsed lines, each holding its text as read plus
 * its kind, name and value, so lookups use the parsed fields while saving writes only the texts.
 * The constructor loads and parses every line. Reads go through FindSection and FindKey, which
 * take the first matching header and the first matching key under it. Writes and erases edit the
 * vector in place and set m_modified, and nothing reaches the disk until UpdateFile.
 */
#include "core/text/ini_file.h"

#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/text/cp1251.h"
#include "core/text/integer_text.h"
#include "core/text/plain_text.h"
#include "core/text/text_file.h"

namespace tsk {
namespace {

// Takes either a raw line or an already trimmed body, since it trims again; ';' or '#' as the
// first non-blank character marks a comment.
bool IsBlankOrComment(std::string_view line) {
    line = TrimBlanks(line);
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// What reaches the file is CP1251 on one line; keeping the in-memory copy identical to it means a value
// reads back the same before and after the file is reloaded.
std::string ToFileText(std::string s) {
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    // Round trip through CP1251: a character CP1251 lacks becomes '?' in memory at once, just as
    // it would after a save and reload.
    return Cp1251ToUtf8(Utf8ToCp1251(s));
}

}  // namespace

TIniFile::TIniFile(std::string path) : m_path(std::move(path)) {
    // On TError (not a regular file, NUL bytes, an overlong line) the parsed lines are dropped so
    // the object acts as an empty file, and the kept message makes UpdateFile refuse to save over
    // it.
    try {
        if (auto lines = ReadTextFileLinesIfExists(m_path)) {
            m_lines.reserve(lines->size());
            for (std::string& line : *lines) m_lines.push_back(ParseLine(std::move(line)));
        }
    } catch (const TError& e) {
        m_lines.clear();
        m_loadError = e.what();
    }
}

TIniFile::TLine TIniFile::ParseLine(std::string text) {
    TLine line;
    const std::string_view body = TrimBlanks(text);
    // A '[' line with no ']' stays Other, and text after ']' is ignored: "[ Main ] x" gives
    // section "Main".
    if (!body.empty() && body.front() == '[') {
        const size_t close = body.find(']');
        if (close != std::string_view::npos) {
            line.kind = TKind::Section;
            line.name = TrimBlanks(body.substr(1, close - 1));
        }
    } else if (!IsBlankOrComment(body)) {
        // A line without '=' or with an empty name before it stays Other and is written back as it
        // stands; the value runs to the line's end, so "a=b=c" gives name "a", value "b=c".
        const size_t eq = body.find('=');
        const std::string_view name =
            eq == std::string_view::npos ? std::string_view{} : TrimBlanks(body.substr(0, eq));
        if (!name.empty()) {
            std::string_view value = TrimBlanks(body.substr(eq + 1));
            // As Windows does: one pair of enclosing quotes is not part of the value.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            line.kind = TKind::Key;
            line.name = name;
            line.value = value;
        }
    }
    // Moved only after name and value were copied into strings, because body, name and value are
    // views into text.
    line.text = std::move(text);
    return line;
}

// The range runs from the line after the first matching header to the next header or the end, so
// the header itself sits at begin - 1.
bool TIniFile::FindSection(const std::string& section, TRange& range) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != TKind::Section || !SameTextAscii(m_lines[i].name, section)) continue;
        range.begin = i + 1;
        range.end = range.begin;
        while (range.end < m_lines.size() && m_lines[range.end].kind != TKind::Section) ++range.end;
        return true;
    }
    return false;
}

const TIniFile::TLine* TIniFile::FindKey(const std::string& section, const std::string& key) const {
    TRange range{};
    if (!FindSection(section, range)) return nullptr;
    for (size_t i = range.begin; i < range.end; ++i) {
        if (m_lines[i].kind == TKind::Key && SameTextAscii(m_lines[i].name, key)) return &m_lines[i];
    }
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const TLine* line = FindKey(section, key);
    return line ? line->value : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const TLine* line = FindKey(section, key);
    if (!line) return def;
    // Decimal or 0x hexadecimal, as written; anything else (or beyond an int) is the default.
    const auto value = ParseInteger(line->value, INT_MIN, INT_MAX, TBlanks::None);
    return value ? static_cast<int>(*value) : def;
}

// The default goes in as 1 or 0, so a value that is no integer gives def; "2" is true, "yes" gives
// def.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string fileValue = ToFileText(value);
    if (const TLine* found = FindKey(section, key)) {
        // The new line is parsed as a loaded one would be, so the caller's enclosing quotes are
        // stripped and the key keeps its stored spelling; an equal value returns without marking
        // the file modified.
        TLine updated = ParseLine(found->name + "=" + fileValue);
        if (updated.value == found->value) return;
        // Index recovered from the pointer; valid because nothing has changed m_lines since
        // FindKey.
        m_lines[static_cast<size_t>(found - m_lines.data())] = std::move(updated);
    } else if (TRange range{}; FindSection(section, range)) {
        // After the section's last entry: blank lines and comments before the next header stay with it.
        size_t at = range.begin;
        // Example: header at 3, key at 4, blank at 5, comment at 6, next header at 7: at ends as
        // 5. An empty section puts the key right after its header.
        for (size_t i = range.begin; i < range.end; ++i) {
            if (!IsBlankOrComment(m_lines[i].text)) at = i + 1;
        }
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                       ParseLine(ToFileText(key) + "=" + fileValue));
    } else {
        // A blank line separates the new section unless the file is empty or already ends in a
        // blank line.
        if (!m_lines.empty() && !TrimBlanks(m_lines.back().text).empty()) m_lines.push_back(ParseLine(""));
        m_lines.push_back(ParseLine("[" + ToFileText(section) + "]"));
        m_lines.push_back(ParseLine(ToFileText(key) + "=" + fileValue));
    }
    m_modified = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// A key that appears twice is listed once, spelled as at its first occurrence.
std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    TRange range{};
    if (!FindSection(section, range)) return keys;
    for (size_t i = range.begin; i < range.end; ++i) {
        if (m_lines[i].kind != TKind::Key) continue;
        bool seen = false;
        for (const std::string& k : keys) seen = seen || SameTextAscii(k, m_lines[i].name);
        if (!seen) keys.push_back(m_lines[i].name);
    }
    return keys;
}

// Duplicate section names are listed once, spelled as at their first occurrence.
std::vector<std::string> TIniFile::Sections() const {
    std::vector<std::string> names;
    for (const TLine& line : m_lines) {
        if (line.kind != TKind::Section) continue;
        bool seen = false;
        for (const std::string& n : names) seen = seen || SameTextAscii(n, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

bool TIniFile::SectionExists(const std::string& section) const {
    TRange range{};
    return FindSection(section, range);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindKey(section, key) != nullptr;
}

void TIniFile::EraseKey(const std::string& section, const std::string& key) {
    TRange range{};
    if (!FindSection(section, range)) return;
    // Every copy goes: erasing only the first would bring the next one back into view.
    for (size_t i = range.end; i-- > range.begin;) {
        if (m_lines[i].kind == TKind::Key && SameTextAscii(m_lines[i].name, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            m_modified = true;
        }
    }
}

void TIniFile::EraseSection(const std::string& section) {
    TRange range{};
    // Each pass erases the first remaining section of that name, header (range.begin - 1) through
    // range.end, until none is left.
    while (FindSection(section, range)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range.begin - 1),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(range.end));
        m_modified = true;
    }
}

void TIniFile::UpdateFile() {
    // Nothing changed means no write at all, not even to create a missing file.
    if (!m_modified) return;
    if (!m_loadError.empty()) throw TError(m_loadError + ". Изменения не сохранены.");
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    // Only the texts reach the disk; WriteTextFileLines converts them to CP1251 and ends each with
    // CR LF.
    for (const TLine& line : m_lines) texts.push_back(line.text);
    WriteTextFileLines(m_path, texts);
    m_modified = false;
}

}  // namespace tsk
