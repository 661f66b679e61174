/*
 * Turns the 33 records into a text grid of a date column and one column per event kind holding "+"
 * or a blank, and parses such a grid back into records after checking it belongs to this archive.
 * ArchiveTable and ArchiveRecordsFromTable share the marker texts and the "dd-mm-yy hh:nn:ss"
 * layout, so a loaded file is read with the same rules it was written by. The two error helpers
 * raise the messages the user sees. SetArchiveTableWidths then sizes a saved or printed grid with
 * SplitWidth.
 */
#include "core/controller_pages/archive_table.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/error.h"

namespace tsk {
namespace {

constexpr const char* kMarked = "+";
constexpr const char* kUnmarked = " ";
constexpr int kPrintDateExtra = 40;

// "dd-mm-yy hh:nn:ss" with two digits each, or nothing.
std::optional<DeviceDateTime> ParseArchiveTime(const std::string& text) {
    static constexpr char kShape[] = "00-00-00 00:00:00";
    // sizeof kShape - 1 is 17, the shape without its closing NUL.
    if (text.size() != sizeof kShape - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape stands for any digit; every other position must match the separator,
        // so "01/01/01 00:00:00" is refused.
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    const auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int day = two(0), month = two(3), year = two(6), hour = two(9), minute = two(12), second = two(15);
    // Two-digit years are taken as 2000..2099, so day 29, month 02 fails for year 01 (no leap
    // year) but passes for year 04.
    if (!IsValidDate(2000 + year, month, day) || !IsValidTime(hour, minute, second)) return std::nullopt;
    DeviceDateTime time;
    time.day = static_cast<uint8_t>(day);
    time.month = static_cast<uint8_t>(month);
    time.year = static_cast<uint8_t>(year);
    time.hours = static_cast<uint8_t>(hour);
    time.minutes = static_cast<uint8_t>(minute);
    time.seconds = static_cast<uint8_t>(second);
    return time;
}

[[noreturn]] void NotThisArchive(const TArchiveKind& kind) {
    throw TError(std::string("Файл не содержит таблицу «") + kind.title + "»");
}

[[noreturn]] void BadCell(const TArchiveKind& kind, int row, const std::string& cell) {
    throw TError(std::string("Таблица «") + kind.title + "», строка " + std::to_string(row) +
                 ": неверное значение «" + cell + "»");
}

}  // namespace

TGridModel ArchiveTable(const ArchiveRecords& records, const TArchiveKind& kind) {
    const int columns = 1 + static_cast<int>(kind.columns.size());
    TGridModel table(columns, 1 + kArchiveRecordCount);
    table.SetFixedRows(1);
    table.SetFixedCols(1);
    table.SetCell(0, 0, kArchiveTimeCaption);
    for (size_t c = 0; c < kind.columns.size(); ++c) {
        table.SetCell(0, static_cast<int>(c) + 1, kind.columns[c].caption);
    }
    for (int r = 0; r < kArchiveRecordCount; ++r) {
        const ArchiveRecord& record = records[static_cast<size_t>(r)];
        table.SetCell(r + 1, 0, FormatArchiveTime(record));
        for (size_t c = 0; c < kind.columns.size(); ++c) {
            table.SetCell(r + 1, static_cast<int>(c) + 1,
                          HasEvent(record, kind.columns[c]) ? kMarked : kUnmarked);
        }
    }
    return table;
}

ArchiveRecords ArchiveRecordsFromTable(const TGridModel& table, const TArchiveKind& kind) {
    if (table.ColCount() != 1 + static_cast<int>(kind.columns.size()) ||
        table.RowCount() != 1 + kArchiveRecordCount || table.Cell(0, 0) != kArchiveTimeCaption) {
        // Checked before any cell, so the other archive's file or another page's table, with a
        // different column count or captions, fails as a whole with one message.
        NotThisArchive(kind);
    }
    for (size_t c = 0; c < kind.columns.size(); ++c) {
        if (table.Cell(0, static_cast<int>(c) + 1) != kind.columns[c].caption) NotThisArchive(kind);
    }
    // Value-initialised, not InitialArchiveRecords: detail stays 0 because the file does not carry
    // it, and every time is overwritten below.
    ArchiveRecords records{};
    for (int r = 1; r <= kArchiveRecordCount; ++r) {
        ArchiveRecord& record = records[static_cast<size_t>(r - 1)];
        const auto time = ParseArchiveTime(table.Cell(r, 0));
        if (!time) BadCell(kind, r, table.Cell(r, 0));
        record.time = *time;
        // Each loaded row is marked read, as Read marks each entry it got.
        record.read = 1;
        for (size_t c = 0; c < kind.columns.size(); ++c) {
            const std::string& cell = table.Cell(r, static_cast<int>(c) + 1);
            // Trimmed on the way through the file; a grid that never was in one still holds the blank.
            if (cell == kMarked) {
                record.events = static_cast<uint16_t>(record.events | kind.columns[c].mask);
            } else if (!cell.empty() && cell != kUnmarked) {
                BadCell(kind, r, cell);
            }
        }
    }
    return records;
}

std::vector<int> SplitWidth(int total, int parts) {
    if (parts <= 0) return {};
    // A negative total, as when the date column is wider than the grid, is clamped so every width
    // is 0.
    total = std::max(total, 0);
    // Example: total 10 over 3 parts starts as 3,3,3; the remainder 1 goes to the first, giving
    // 4,3,3.
    std::vector<int> widths(static_cast<size_t>(parts), total / parts);
    for (int i = 0; i < total % parts; ++i) ++widths[static_cast<size_t>(i)];
    return widths;
}

void SetArchiveTableWidths(TGridModel& table, int gridWidth, int screenDateWidth) {
    const int dateWidth = screenDateWidth + kPrintDateExtra;
    table.SetWidth(gridWidth);
    table.SetColWidth(0, dateWidth);
    // The event columns share what is left after the date column, which itself is 40 pixels wider
    // than on screen.
    const std::vector<int> rest = SplitWidth(gridWidth - dateWidth, table.ColCount() - 1);
    for (size_t c = 0; c < rest.size(); ++c) table.SetColWidth(static_cast<int>(c) + 1, rest[c]);
}

}  // namespace tsk
