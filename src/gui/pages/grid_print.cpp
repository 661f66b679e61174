#include "gui/pages/grid_print.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "core/error.h"
#include "core/pages/grid_report.h"
#include "gui/pages/band.h"

namespace tsk::gui {

void SetUpPdfPrinter(QPrinter& printer, const QString& path, const QString& documentName) {
    // The format first: an empty name or one without ".pdf" would otherwise leave the printer native.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("tsk550"));
}

void PrintReportToPdf(const QString& path, const QString& documentName,
                      const std::vector<TReportBand>& bands) {
    // Without a name the PDF engine would have nowhere to write and Qt would fall back to a printer.
    if (path.isEmpty()) throw TError("Ошибка печати: не задано имя файла");
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, path, documentName);
    PrintReport(printer, bands);
}

void PrintGrids(QPrinter& printer, const QString& title, const TIdentity& identity, TDateTime time,
                const TGridModel& grid1, const TGridModel* grid2, const TGridModel* grid3) {
    PrintReport(printer, BuildGridsReport(title.toStdString(), identity, time, grid1, grid2, grid3));
}

void PrintGridsToPdf(const QString& path, const QString& title, const TIdentity& identity, TDateTime time,
                     const TGridModel& grid1, const TGridModel* grid2, const TGridModel* grid3) {
    PrintReportToPdf(path, title, BuildGridsReport(title.toStdString(), identity, time, grid1, grid2, grid3));
}

}  // namespace tsk::gui
