/*
 * Shows an archive through a table model and a view. The model has one row per archive record and
 * one date column, plus one column per event column of the archive's kind. The delegate draws the
 * date as text and draws a red bar wherever the model answers kMarkedRole with true. The grid
 * keeps rows at a fixed height, sizes the columns to the viewport on every resize and scrolls one
 * record per wheel step. A right click on an event cell that has a detail shows it in a message
 * and suppresses the context menu. Refresh() tells the model that every cell changed and repaints
 * the viewport.
 */
#include "gui/controller_pages/archive_grid.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <vector>

#include "core/controller_pages/archive_table.h"
#include "core/user_interface.h"
#include "gui/pages/table_copy.h"

namespace tsk::gui {
namespace {

constexpr int kBarWidth = 6;
constexpr int kDateWidthExtra = 5;
// Pixels kept free to the right of the event columns in FitColumns().
constexpr int kSpareWidth = 5;
const QColor kBeingRead = Qt::yellow;
const QColor kEventBar = Qt::red;

// Takes the font by value and returns a bold copy, so the caller's font is untouched.
QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

// Paints the cells as the archive wants them: the date one pixel in from the left, the event cells as
// bars rather than text.
class TArchiveCellDelegate : public QStyledItemDelegate {
   public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        painter->save();
        const QVariant background = index.data(Qt::BackgroundRole);
        // The model's background when it gives one, otherwise the palette's base colour.
        QBrush brush = background.canConvert<QBrush>() ? background.value<QBrush>() : cell.palette.base();
        // Only event cells take the selection colour; the date cell keeps its own background,
        // including the yellow of the row being read.
        if (index.column() > 0 && (cell.state & QStyle::State_Selected)) brush = cell.palette.highlight();
        painter->fillRect(cell.rect, brush);
        if (index.column() == 0) {
            painter->setFont(cell.font);
            painter->setPen(cell.palette.color(QPalette::Text));
            painter->drawText(cell.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, cell.text);
        } else if (index.data(TArchiveTableModel::kMarkedRole).toBool()) {
            const QRect& r = cell.rect;
            // Centres the bar: in a 30-pixel cell the 6-pixel bar starts 12 pixels in.
            painter->fillRect(QRect(r.left() + (r.width() - kBarWidth) / 2, r.top(), kBarWidth, r.height()),
                              kEventBar);
        }
        painter->restore();
    }
};

}  // namespace

TArchiveTableModel::TArchiveTableModel(const tsk::TArchive& archive, QObject* parent)
    : QAbstractTableModel(parent), archive_(archive) {}

void TArchiveTableModel::Refresh() {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TArchiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tsk::kArchiveRecordCount;
}

int TArchiveTableModel::columnCount(const QModelIndex& parent) const {
    // Column c > 0 shows the kind's column c - 1; column 0 is the date.
    return parent.isValid() ? 0 : 1 + static_cast<int>(archive_.Kind().columns.size());
}

QVariant TArchiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const tsk::ArchiveRecord& record = archive_.Records()[static_cast<size_t>(index.row())];
    const bool date = index.column() == 0;
    switch (role) {
        case Qt::DisplayRole:
            return date ? QString::fromStdString(tsk::FormatArchiveTime(record)) : QVariant();
        case kMarkedRole:
            if (date) return {};
            return tsk::HasEvent(record, archive_.Kind().columns[static_cast<size_t>(index.column() - 1)]);
        case Qt::FontRole:
            if (date) return Bold(QFont());
            return {};
        // The text the copy command takes: the date, "+" for a cell whose record holds the event,
        // and empty otherwise.
        case kCopyTextRole:
            if (date) return QString::fromStdString(tsk::FormatArchiveTime(record));
            return tsk::HasEvent(record, archive_.Kind().columns[static_cast<size_t>(index.column() - 1)])
                       ? QStringLiteral("+")
                       : QString();
        case Qt::BackgroundRole:
            // Grid rows count from the title row, so the odd data rows are the even model rows.
            if (date && index.row() + 1 == archive_.RowBeingRead()) return QBrush(kBeingRead);
            if (!date && index.row() % 2 == 0) return QPalette().brush(QPalette::ToolTipBase);
            return {};
        default: return {};
    }
}

QVariant TArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(section == 0
                                         ? tsk::kArchiveTimeCaption
                                         : archive_.Kind().columns[static_cast<size_t>(section - 1)].caption);
        case Qt::FontRole: return Bold(QFont());
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter | Qt::TextWordWrap);
        default: return {};
    }
}

TArchiveGrid::TArchiveGrid(tsk::TArchive& archive, QWidget* parent)
    : QTableView(parent), archive_(archive), model_(new TArchiveTableModel(archive, this)) {
    setModel(model_);
    setItemDelegate(new TArchiveCellDelegate(this));
    AddCopyCommand(*this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Combined with wheelEvent(), the view moves by whole records, never by part of a row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // No horizontal scroll bar, because FitColumns() sizes the columns to the viewport width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setFixedHeight(kTitleHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setSectionsClickable(false);
    // The viewport may not have its final width yet; resizeEvent() fits the columns again.
    FitColumns();
}

void TArchiveGrid::Refresh() {
    model_->Refresh();
    viewport()->update();
}

void TArchiveGrid::FitColumns() {
    const int columns = model_->columnCount();
    const int dateWidth =
        QFontMetrics(Bold(font())).horizontalAdvance(QStringLiteral("00-00-00 00:00:00")) + kDateWidthExtra;
    setColumnWidth(0, dateWidth);
    const std::vector<int> widths =
        tsk::SplitWidth(viewport()->width() - dateWidth - columns - kSpareWidth, columns - 1);
    for (size_t c = 0; c < widths.size(); ++c) setColumnWidth(static_cast<int>(c) + 1, widths[c]);
}

void TArchiveGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    FitColumns();
}

void TArchiveGrid::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        QScrollBar* bar = verticalScrollBar();
        // One record per wheel event, whatever the size of the delta; only the scroll bar moves,
        // so the selection does not change.
        bar->setValue(bar->value() + (delta > 0 ? -1 : 1));
    }
    // Accepted even when delta is zero, so the wheel never reaches the parent.
    event->accept();
}

std::optional<tsk::TArchiveDetail> TArchiveGrid::DetailAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    // Cells outside the table and date cells have no detail.
    if (!index.isValid() || index.column() == 0) return std::nullopt;
    return tsk::DetailOf(archive_.Records()[static_cast<size_t>(index.row())],
                         archive_.Kind().columns[static_cast<size_t>(index.column() - 1)]);
}

void TArchiveGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // On a cell with a detail, the base press handling is skipped, so the current cell stays
        // where it was; any other press goes to the table as usual.
        if (const auto detail = DetailAt(event->position().toPoint())) {
            event->accept();
            UserInterface().ShowMessage(detail->caption, detail->text);
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void TArchiveGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A right click that explained an event already answered; elsewhere the page's menu opens.
    if (event->reason() == QContextMenuEvent::Mouse && DetailAt(event->pos())) {
        event->accept();
        return;
    }
    event->ignore();
}

}  // namespace tsk::gui
