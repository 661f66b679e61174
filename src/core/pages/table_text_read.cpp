#include "core/text/plain_text.h"
#include "core/pages/table_text_read.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/pages/table_text_format.h"
#include "core/text/cp1251.h"
#include "core/text/text_file.h"

namespace tsk {
namespace {

using table_text::kSeparator;

[[noreturn]] void ThrowNotATable(const std::string& path) {
    throw TError("Файл " + path + " не является таблицей или поврежден");
}

// Earlier versions wrote the device's identity texts as they came, so a header may hold NUL bytes: they
// read as blanks instead of making the file unreadable.
std::vector<std::string> SplitLines(const std::string& path, std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxTextLineBytes) ThrowNotATable(path);
        std::string text(line);
        std::replace(text.begin(), text.end(), '\0', ' ');
        lines.push_back(Cp1251ToUtf8(text));
    }
    return lines;
}

// Every table ends with a border line (and an empty one): a file that ends otherwise was cut short, or was
// never a table file.
bool EndsWithBorder(const std::vector<std::string>& lines) {
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& l) { return !Trim(l).empty(); });
    return last != lines.rend() && table_text::IsBorderLine(*last);
}

// The cells between the separators; text before the first one and after the last one is not a cell.
std::vector<std::string> SplitCells(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = line.find(kSeparator);
    for (;;) {
        const size_t end = line.find(kSeparator, start + 1);
        if (end == std::string_view::npos) return cells;
        cells.emplace_back(Trim(line.substr(start + 1, end - start - 1)));
        start = end;
    }
}

}  // namespace

void ReadGridText(const std::vector<std::string>& lines, size_t& pos, TGridModel& grid) {
    grid.SetColCount(1);
    grid.SetRowCount(1);
    grid.SetCell(0, 0, "");
    // Whether the first row has set the column count; a table of one column must end at its empty line too.
    bool sized = false;
    int nextRow = 0;
    while (pos < lines.size()) {
        const std::string& line = lines[pos++];
        if (table_text::IsBorderLine(line)) continue;
        const int cells = static_cast<int>(std::count(line.begin(), line.end(), kSeparator)) - 1;
        if (!sized) {
            if (cells <= 0) continue;
            grid.SetColCount(cells);
            sized = true;
        } else if (cells != grid.ColCount()) {
            return;
        }
        if (nextRow >= grid.RowCount()) grid.SetRowCount(nextRow + 1);
        grid.SetRow(nextRow++, SplitCells(line));
    }
}

void LoadGridsFromText(const std::string& path, TGridModel& grid1, TGridModel* grid2, TGridModel* grid3) {
    const std::optional<std::string> bytes = ReadFileBytes(path, kMaxTableFileBytes);
    if (!bytes) throw TError("Файл " + path + " слишком велик для таблицы");
    const std::vector<std::string> lines = SplitLines(path, *bytes);
    if (!EndsWithBorder(lines)) ThrowNotATable(path);

    TGridModel* targets[] = {&grid1, grid2, grid3};
    TGridModel read[3];
    size_t pos = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (!targets[i]) continue;
        read[i] = *targets[i];
        ReadGridText(lines, pos, read[i]);
    }
    for (size_t i = 0; i < 3; ++i) {
        if (targets[i]) *targets[i] = std::move(read[i]);
    }
}

}  // namespace tsk
