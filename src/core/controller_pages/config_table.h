#pragma once
// The configuration as a two-column table: what is saved and printed, and what a loaded table file gives.
#include "core/controller_pages/config_rows.h"
#include "core/pages/grid_model.h"

namespace tsk {

inline constexpr char kNotConfigTableText[] = "Cчитанный файл не таблица конфигурации";  // a Latin C first

// The title row ("Параметр", "Значение") and one row per table entry; each column half of width.
TGridModel ConfigGrid(const TConfigValues& values, int width);

// The values of a loaded table: from the second row on, each trimmed key names a row, which takes the
// trimmed value; unknown keys are ignored, rows the table does not name stay empty. Raises TError
// kNotConfigTableText unless the table has exactly two columns and names at least one row.
TConfigValues ConfigValuesFromGrid(const TGridModel& grid);

}  // namespace tsk
