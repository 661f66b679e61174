#pragma once
// The report printer: lays the bands of a report out for the printer's page (core/pages/report_layout.h)
// with the printer's own font metrics, then paints them page by page.
#include <QFont>
#include <vector>

#include "core/pages/report_bands.h"
#include "core/pages/report_layout.h"

class QPainter;
class QPaintDevice;
class QPrinter;

namespace tsk::gui {

// The report font on this platform: where "CourierNew" is missing, a fixed-pitch substitute.
QFont ReportFont(const TReportFont& font);

// Text sizes as they come out on the device.
TTextMeasure DeviceTextMeasure(const QPaintDevice& device);

// The layout of the bands on the printer's page (its printable area, in device pixels).
TReportLayout LayoutReportFor(const QPrinter& printer, const std::vector<TReportBand>& bands);

// Draws the items of one page.
void PaintReportPage(QPainter& painter, const std::vector<TReportItem>& items);

// Prints the report as one job on a printer that is set up but not yet printing (a preview dialog's
// printer too). The orientation and the paper are the caller's; the resolution is set here, as the report's
// measures in dots need it. A printer that cannot open its output or
// fails on the way raises TError "Ошибка печати" with the cause; the wait cursor shows meanwhile.
void PrintReport(QPrinter& printer, const std::vector<TReportBand>& bands);

}  // namespace tsk::gui
