#pragma once
// Reading the text table file back into grids (see table_text_format.h for the layout). Files of earlier
// versions load too, ".kzt" ones included: only the content counts, not the name.
#include <cstddef>
#include <string>
#include <vector>

#include "core/pages/grid_model.h"

namespace tsk {

// A table file above this size is refused rather than turned into millions of cells.
inline constexpr size_t kMaxTableFileBytes = 8 * 1024 * 1024;

// Fills the grid with the next table of lines (UTF-8), starting at pos and consuming what it reads. Border
// lines, and lines without "|" before the table (the file header), are skipped; the first row sets the
// column count; a line whose cell count differs ends the table and is dropped with it (the empty line after
// each table does this). A row's cells are the texts between its separators, trimmed of blanks. With no
// table left the grid becomes one empty cell. The widths of the columns that stay, the tag and the grid's
// width are kept.
void ReadGridText(const std::vector<std::string>& lines, size_t& pos, TGridModel& grid);

// Reads the file and fills grid 1, then grid 2 and grid 3 when given, each with the next table; a grid with
// no table left becomes one empty cell. Raises TError when the file cannot be read, is too big, or is not a
// whole table file (binary, a line over kMaxTextLineBytes, or cut short: a complete file ends with a table's
// border line). The grids change only when the whole file was read.
void LoadGridsFromText(const std::string& path, TGridModel& grid1, TGridModel* grid2 = nullptr,
                       TGridModel* grid3 = nullptr);

}  // namespace tsk
