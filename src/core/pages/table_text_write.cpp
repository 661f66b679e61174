/*
 * Writes the text table file: a header block, then one ruled table per grid, in CP1251 with CR LF
 * endings. FileText maps each cell to one byte per character, which keeps the column widths from
 * FormatGridText correct. FormatTableFile puts the header before the tables, and SaveGridsToText
 * hands the finished bytes to AtomicSave in one call.
 */
#include "core/text/plain_text.h"
#include "core/pages/table_text_write.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/pages/stamp_time.h"
#include "core/pages/table_text_format.h"
#include "core/text/atomic_save.h"
#include "core/text/cp1251.h"

namespace tsk {
namespace {

using table_text::kSeparator;

// Stands in for a "|" in cell text, so that the reader's separator count per line stays equal to
// the column count.
constexpr char kBrokenBar = '\xA6';  // "¦" in CP1251
constexpr size_t kHeaderLabelWidth = 21;
constexpr std::string_view kLineEnd = "\r\n";

// CP1251 text that keeps its line and its cell: one character stays one byte, so widths are unchanged.
std::string FileText(std::string_view utf8) {
    // The conversion comes first, so the checks below look at single CP1251 bytes, not UTF-8
    // sequences.
    std::string text = Utf8ToCp1251(utf8);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        } else if (c == kSeparator) {
            c = kBrokenBar;
        }
    }
    return text;
}

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += kLineEnd;
}

// The labels are padded to one width so that the values line up.
void AppendHeaderLine(std::string& out, std::string_view label, std::string_view value) {
    std::string line = FileText(label);
    // Pads only: "Зав. номер:" is 11 bytes and gets 10 blanks, while a label over 21 bytes is kept
    // whole and pushes its value right.
    line.resize(std::max(line.size(), kHeaderLabelWidth), ' ');
    line += FileText(value);
    AppendLine(out, line);
}

}  // namespace

std::string FormatGridText(const TGridModel& grid) {
    const size_t cols = static_cast<size_t>(grid.ColCount());
    std::vector<std::vector<std::string>> cells;
    cells.reserve(static_cast<size_t>(grid.RowCount()));
    for (int r = 0; r < grid.RowCount(); ++r) {
        auto& row = cells.emplace_back();
        for (const std::string& text : grid.Row(r)) row.push_back(FileText(text));
    }

    // The width comes from the untrimmed text, as it always has; the trimmed text is then padded to it.
    std::vector<size_t> widths(cols, 0);
    for (const auto& row : cells) {
        // Reads row[c] for every column, so each row the grid returns must hold at least ColCount
        // texts.
        for (size_t c = 0; c < cols; ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    // Gives a separator plus room for at least one trailing blank: a longest cell "abc" gives
    // width 5, the border segment "+----", and the row segment "|abc ".
    for (size_t& w : widths) w += 2;

    std::string border = "+";
    for (size_t w : widths) {
        border.append(w - 1, '-');
        border += '+';
    }

    std::string out;
    AppendLine(out, border);
    for (const auto& row : cells) {
        std::string line;
        for (size_t c = 0; c < cols; ++c) {
            const std::string_view text = Trim(row[c]);
            line += kSeparator;
            line += text;
            // Trimmed text is never longer than the untrimmed text the width came from, so at
            // least one blank is always appended and the count cannot underflow.
            line.append(widths[c] - 1 - text.size(), ' ');
        }
        line += kSeparator;
        AppendLine(out, line);
        AppendLine(out, border);
    }
    // The empty line has no separators, and that is what ends the table when the file is read
    // back.
    AppendLine(out, "");
    return out;
}

std::string FormatTableFile(const TTableFileHeader& header, const TGridModel& grid1, const TGridModel* grid2,
                            const TGridModel* grid3) {
    std::string out;
    AppendLine(out, FileText(header.title));
    AppendLine(out, "");
    AppendHeaderLine(out, "Тип прибора:", header.identity.deviceType);
    AppendHeaderLine(out, "Зав. номер:", header.identity.serialNumber);
    AppendHeaderLine(out, "Номер пользователя:", header.identity.userNumber);
    AppendHeaderLine(out, "Дата и время записи:", FormatStampTime(header.time));
    AppendLine(out, "");
    out += FormatGridText(grid1);
    if (grid2) out += FormatGridText(*grid2);
    if (grid3) out += FormatGridText(*grid3);
    return out;
}

void SaveGridsToText(const std::string& path, const TTableFileHeader& header, const TGridModel& grid1,
                     const TGridModel* grid2, const TGridModel* grid3) {
    AtomicSave(path, FormatTableFile(header, grid1, grid2, grid3));
}

}  // namespace tsk
