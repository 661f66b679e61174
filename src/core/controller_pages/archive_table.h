#pragma once
// An archive as a plain table, for its text file and its printout: the date column, then one column per
// kind of event with "+" where the record has that event. And back: a table file of an archive read into
// records again.
#include <vector>

#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_record.h"
#include "core/pages/grid_model.h"

namespace tsk {

// Row 0 the titles, rows 1..33 the records, newest first; a cell without the event holds one blank.
TGridModel ArchiveTable(const ArchiveRecords& records, const TArchiveKind& kind);

// The records of a table written by ArchiveTable (loaded back from its file: cells trimmed). The detail
// bits are not in the file and come back as 0. Raises TError with a message for the user when the table
// is not this archive's (another page's table, the other archive) or a cell holds what the archive never
// writes.
ArchiveRecords ArchiveRecordsFromTable(const TGridModel& table, const TArchiveKind& kind);

// total pixels split into parts widths that differ by at most one, the wider ones first; nothing below 0.
std::vector<int> SplitWidth(int total, int parts);

// The widths of a saved or printed archive table as wide as the grid on screen: the date column 40 pixels
// wider than on screen, the rest of the width evenly over the event columns.
void SetArchiveTableWidths(TGridModel& table, int gridWidth, int screenDateWidth);

}  // namespace tsk
