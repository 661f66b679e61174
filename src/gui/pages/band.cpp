#include "gui/pages/band.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <string>

#include "core/error.h"

namespace tsk::gui {
namespace {

constexpr const char* kPrintError = "Ошибка печати";

// The report's gaps, paddings and offsets are counted in printer dots, sized for the printers of an office;
// at 1200 dpi they would shrink to hairlines, so every job is laid out in dots of a 300 dpi printer. The
// text and the lines stay as sharp as the device makes them.
constexpr int kReportDotsPerInch = 300;

// Ruling lines about 0.13 mm wide.
constexpr int kLinesPerInch = 200;

TError PrintError(const QString& cause = {}) {
    return TError(cause.isEmpty() ? std::string(kPrintError)
                                  : std::string(kPrintError) + ": " + cause.toStdString());
}

QString OpenFailure(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty()) {
        return QStringLiteral("не удалось создать файл %1").arg(printer.outputFileName());
    }
    if (printer.printerName().isEmpty()) return QStringLiteral("в системе нет принтера");
    return QStringLiteral("принтер %1 недоступен").arg(printer.printerName());
}

QRect ToQRect(const TReportRect& r) {
    return QRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

// The hourglass for the length of a print job, put back on every way out.
class TWaitCursor {
   public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A word wider than its box is cut and ends in "...", instead of running into the next cell.
QString ElideLongWords(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (metrics.horizontalAdvance(word) > width) word = metrics.elidedText(word, Qt::ElideRight, width);
    }
    return words.join(u' ');
}

void PaintText(QPainter& painter, const TReportItem& item) {
    const QFont font = ReportFont(item.font);
    painter.setFont(font);
    const QRect box = ToQRect(item.rect);
    int flags = Qt::AlignTop | ((item.format & kTextCentered) ? Qt::AlignHCenter : Qt::AlignLeft);
    flags |= (item.format & kTextWordBreak) ? Qt::TextWordWrap : Qt::TextSingleLine;
    QString text = QString::fromStdString(item.text);
    if (item.format & kTextWordEllipsis) {
        text = ElideLongWords(text, QFontMetrics(font, painter.device()), box.width());
    }
    // Without Qt::TextDontClip the text stays inside its box, as it does on the other printers.
    painter.drawText(box, flags, text);
}

}  // namespace

QFont ReportFont(const TReportFont& font) {
    QFont f(QString::fromLatin1(kReportFontFamily));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

TTextMeasure DeviceTextMeasure(const QPaintDevice& device) {
    // Metrics of a QPaintDevice need a non-const pointer, though they only read the resolution.
    QPaintDevice* target = const_cast<QPaintDevice*>(&device);
    return [target](const TReportFont& font, std::string_view text) {
        const QFontMetrics metrics(ReportFont(font), target);
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return TTextExtent{metrics.horizontalAdvance(s), metrics.height()};
    };
}

TReportLayout LayoutReportFor(const QPrinter& printer, const std::vector<TReportBand>& bands) {
    const TReportPageSize page{printer.width(), printer.height(), printer.widthMM(), printer.heightMM()};
    return LayoutReport(bands, page, DeviceTextMeasure(printer));
}

void PaintReportPage(QPainter& painter, const std::vector<TReportItem>& items) {
    QPen pen(Qt::black);
    pen.setWidth(std::max(1, painter.device()->logicalDpiX() / kLinesPerInch));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const TReportItem& item : items) {
        if (item.kind == TReportItem::TKind::Frame) {
            painter.drawRect(ToQRect(item.rect));
        } else {
            PaintText(painter, item);
        }
    }
}

void PrintReport(QPrinter& printer, const std::vector<TReportBand>& bands) {
    const TWaitCursor wait;
    printer.setResolution(kReportDotsPerInch);
    QPainter painter;
    if (!painter.begin(&printer)) throw PrintError(OpenFailure(printer));
    try {
        // Laid out once the job is open: only then are the device's metrics those it prints with.
        const TReportLayout layout = LayoutReportFor(printer, bands);
        for (size_t i = 0; i < layout.pages.size(); ++i) {
            if (i > 0 && !printer.newPage())
                throw PrintError(QStringLiteral("не удалось начать новую страницу"));
            PaintReportPage(painter, layout.pages[i]);
        }
    } catch (const TError&) {
        printer.abort();
        painter.end();
        throw;
    } catch (const std::exception& e) {
        printer.abort();
        painter.end();
        throw PrintError(QString::fromUtf8(e.what()));
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) throw PrintError();
}

}  // namespace tsk::gui
