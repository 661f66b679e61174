#pragma once
// Writing the text table file: a header naming the device and the time, then one ruled table per grid.
// Other programs and files of earlier versions rely on this layout byte for byte.
#include <string>

#include "core/date_time.h"
#include "core/pages/grid_model.h"
#include "core/pages/identity.h"

namespace tsk {

struct TTableFileHeader {
    std::string title;  // the page's title
    TIdentity identity;
    TDateTime time = 0;  // "Дата и время записи"
};

// One table as CP1251 bytes with CR LF line ends, its trailing empty line included. Each column is as wide as
// its longest cell plus 2; cells are written trimmed of blanks.
//
// Texts that would break the layout are written differently: control characters (line breaks above all)
// as blanks, and "|" as "¦", which would otherwise split its cell and end the table on reading. Characters
// the code page lacks become "?".
std::string FormatGridText(const TGridModel& grid);

// The whole file: the title, the identity and time lines, then the tables of the grids given, in order.
std::string FormatTableFile(const TTableFileHeader& header, const TGridModel& grid1,
                            const TGridModel* grid2 = nullptr, const TGridModel* grid3 = nullptr);

// Replaces the file atomically: when writing fails, TError is raised and the old file stays as it was.
void SaveGridsToText(const std::string& path, const TTableFileHeader& header, const TGridModel& grid1,
                     const TGridModel* grid2 = nullptr, const TGridModel* grid3 = nullptr);

}  // namespace tsk
