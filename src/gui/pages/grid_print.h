#pragma once
// The printed form of a page's tables: the title, the device identity, the print time and up to three
// grids, on a printer or into a PDF file.
#include <QString>
#include <vector>

#include "core/date_time.h"
#include "core/pages/grid_model.h"
#include "core/pages/identity.h"
#include "core/pages/report_bands.h"

class QPrinter;

namespace tsk::gui {

// Sets a printer up to write a PDF file: A4 portrait, the whole sheet printable, so that the report's own
// margins are measured from the paper's edge.
void SetUpPdfPrinter(QPrinter& printer, const QString& path, const QString& documentName);

// Writes the report into a PDF file, replacing it. Raises TError "Ошибка печати" with the cause.
void PrintReportToPdf(const QString& path, const QString& documentName,
                      const std::vector<TReportBand>& bands);

void PrintGrids(QPrinter& printer, const QString& title, const TIdentity& identity, TDateTime time,
                const TGridModel& grid1, const TGridModel* grid2 = nullptr,
                const TGridModel* grid3 = nullptr);

void PrintGridsToPdf(const QString& path, const QString& title, const TIdentity& identity, TDateTime time,
                     const TGridModel& grid1, const TGridModel* grid2 = nullptr,
                     const TGridModel* grid3 = nullptr);

}  // namespace tsk::gui
