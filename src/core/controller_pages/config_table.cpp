/*
 * Converts between the row values and a two-column grid. ConfigGrid builds the table that is saved
 * or printed, with a title row and bold group headers. ConfigValuesFromGrid reads a loaded grid
 * back by matching each trimmed key cell against the row captions.
 */
#include "core/text/plain_text.h"
#include "core/controller_pages/config_table.h"

#include "core/error.h"
#include "core/pages/table_text_format.h"

namespace tsk {

TGridModel ConfigGrid(const TConfigValues& values, int width) {
    // One title row sits above the kConfigRowCount rows, so row r appears at grid row r + 1.
    TGridModel grid(2, kConfigRowCount + 1);
    grid.SetWidth(width);
    // Integer halving drops an odd unit: a width of 101 gives two columns of 50.
    grid.SetColWidth(0, width / 2);
    grid.SetColWidth(1, width / 2);
    grid.SetFixedRows(1);
    grid.SetRow(0, {kConfigKeyTitle, kConfigValueTitle});
    for (int row = 0; row < kConfigRowCount; ++row) {
        grid.SetRow(row + 1, {std::string(ConfigCaption(row)), values[static_cast<size_t>(row)]});
        grid.SetRowBold(row + 1, IsConfigGroupHeader(row));
    }
    return grid;
}

TConfigValues ConfigValuesFromGrid(const TGridModel& grid) {
    if (grid.ColCount() != 2) throw TError(kNotConfigTableText);
    TConfigValues values;
    bool named = false;
    // Starts at 1 to skip the title row.
    for (int r = 1; r < grid.RowCount(); ++r) {
        const auto row = FindConfigRow(Trim(grid.Cell(r, 0)));
        if (!row) continue;
        values[static_cast<size_t>(*row)] = std::string(Trim(grid.Cell(r, 1)));
        named = true;
    }
    if (!named) throw TError(kNotConfigTableText);
    return values;
}

}  // namespace tsk
