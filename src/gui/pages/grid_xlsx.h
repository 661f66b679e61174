#pragma once
// The spreadsheet form of a page's tables: an .xlsx workbook with one sheet per table, each headed by the
// title, the device identity and the time, as the text table file is.
#include <string>

#include "core/pages/grid_model.h"
#include "core/pages/table_text_write.h"

namespace tsk::gui {

// Replaces the file: the workbook is written beside it and renamed over it, so a failure (a read-only
// folder, a full disk) leaves the old file as it was. Raises TError "Ошибка записи файла PATH: reason".
void SaveGridsToXlsx(const std::string& path, const TTableFileHeader& header, const TGridModel& grid1,
                     const TGridModel* grid2 = nullptr, const TGridModel* grid3 = nullptr);

}  // namespace tsk::gui
