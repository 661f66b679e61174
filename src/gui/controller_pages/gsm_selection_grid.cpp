/*
 * Draws the GSM selection grid and takes clicks on it: row 0 holds the column titles, column 0 the
 * captions of the shown data tab's rows, and the other cells may show a mark read from the current
 * selection record. A delegate paints every cell and asks the grid which of three prebuilt pixmaps
 * a cell shows. A click goes through ToggleMark and is announced by MarkToggled. The grid holds
 * only a span over the rows and a pointer to the record, neither of which it owns, and it refits
 * its column widths on each resize.
 */
#include "gui/controller_pages/gsm_selection_grid.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace tsk::gui {

namespace {

// Fixed row height; together with kMinimumRows it gives the grid a minimum height of 21 × 10 = 210
// pixels.
constexpr int kRowHeight = 21;
// The caption column never grows past this, however much room the grid has.
constexpr int kCaptionColumnWidth = 325;
constexpr int kCellPadding = 8;  // the grid line and a little air either side of a text
constexpr int kMarkSize = 13;
constexpr int kMinimumRows = 10;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Unset: an empty box; set: a box with a tick; set while the grid is disabled: the same in grey.
QPixmap MarkPixmap(bool set, const QColor& tick) {
    QPixmap pixmap(kMarkSize, kMarkSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::white);
    // The half-pixel offset and the side one pixel short keep the antialiased border inside the
    // 13-pixel image.
    painter.drawRect(QRectF(0.5, 0.5, kMarkSize - 1.0, kMarkSize - 1.0));
    if (set) {
        QPen pen(tick, 2.0);
        painter.setPen(pen);
        // Three points of the tick: down to the bottom middle, then up to the top right.
        const QPointF tickLine[] = {{3.0, 6.5}, {5.5, 9.5}, {10.0, 3.5}};
        painter.drawPolyline(tickLine, 3);
    }
    return pixmap;
}

}  // namespace

// Paints each cell itself, since the grid's own lines are turned off: the background by position,
// a light line on the bottom and right edges, the text, and finally the mark pixmap centred in the
// cell.
class TGsmSelectionDelegate : public QStyledItemDelegate {
   public:
    explicit TGsmSelectionDelegate(TGsmSelectionGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const int column = index.column();
        const QPalette& palette = grid_.palette();
        QColor background;
        // The title row and the caption column take the button colour. Data rows alternate: row 1
        // Base, row 2 ToolTipBase, row 3 Base, and so on.
        if (row == 0 || column == 0) {
            background = palette.color(QPalette::Button);
        } else {
            background = row % 2 == 1 ? palette.color(QPalette::Base) : palette.color(QPalette::ToolTipBase);
        }
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(QColor(192, 192, 192));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        QFont font = grid_.font();
        const tsk::TGsmGridRow* item = grid_.RowAt(row);
        // Titles are bold, and so are the captions of group header rows. RowAt gives null for row
        // 0, but the row == 0 test comes first.
        if (row == 0 || (column == 0 && item && tsk::IsGroupHeader(*item))) font.setBold(true);
        painter->setFont(font);
        // Text turns grey while the grid is disabled, to match the grey tick.
        painter->setPen(grid_.isEnabled() ? palette.color(QPalette::Text) : QColor(128, 128, 128));
        const QString text = index.data().toString();
        if (!text.isEmpty()) {
            // Row captions are left-aligned with 2 pixels on each side; column titles are centred.
            if (column == 0 && row > 0) {
                painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            } else {
                painter->drawText(option.rect, Qt::AlignCenter, text);
            }
        }
        const int image = grid_.MarkImage(row, column);
        if (image >= 0) {
            // The delegate is a friend of the grid, so it reads the private pixmaps directly;
            // MarkImage returns only 0 to 2 here, so the index stays inside marks_.
            const QPixmap& mark = grid_.marks_[static_cast<size_t>(image)];
            // Moved by one less than half the size: for the 13-pixel mark that is 13 / 2 − 1 = 5
            // pixels up and left of the cell centre.
            painter->drawPixmap(option.rect.center() - QPoint(mark.width() / 2 - 1, mark.height() / 2 - 1),
                                mark);
        }
        painter->restore();
    }

   private:
    TGsmSelectionGrid& grid_;
};

TGsmSelectionGrid::TGsmSelectionGrid(QWidget* parent) : QTableWidget(parent) {
    // The order sets the meaning of MarkImage's results: 0 an empty box, 1 a green tick, 2 a grey
    // tick for a set mark while the grid is disabled.
    marks_ = {MarkPixmap(false, Qt::black), MarkPixmap(true, QColor(0, 128, 0)),
              MarkPixmap(true, QColor(128, 128, 128))};
    // The delegate is parented to the grid, so Qt deletes it with the grid.
    setItemDelegate(new TGsmSelectionDelegate(*this));
    setColumnCount(tsk::kGsmGridColumns);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Cells are never edited or selected: every change goes through mousePressEvent.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setShowGrid(false);
    // Per-item scrolling matches wheelEvent, which moves the scroll bar by one row per wheel
    // event.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    const auto columns = tsk::GsmGridColumns();
    for (int c = 0; c < tsk::kGsmGridColumns; ++c) setColumnWidth(c, columns[static_cast<size_t>(c)].width);
    setMinimumHeight(kRowHeight * kMinimumRows);
    // Starts disabled, so every mark shows grey until the owner enables the grid.
    setEnabled(false);
}

void TGsmSelectionGrid::SetRows(std::span<const tsk::TGsmGridRow> rows) {
    // Only the span is stored; the rows it refers to must stay alive while the grid shows them.
    rows_ = rows;
    // The count is cut back before it is set, so rows past the second lose their old items. Row
    // 1's caption is replaced below whenever there is a data row; 12 data rows, for example, give
    // 13 table rows.
    setRowCount(2);
    setRowCount(static_cast<int>(rows.size()) + 1);
    const auto columns = tsk::GsmGridColumns();
    for (int c = 0; c < tsk::kGsmGridColumns; ++c) {
        setItem(0, c, new QTableWidgetItem(QString::fromUtf8(columns[static_cast<size_t>(c)].caption)));
    }
    // Table row r + 1 holds data row r, the same offset RowAt undoes.
    for (size_t r = 0; r < rows.size(); ++r) {
        setItem(static_cast<int>(r) + 1, 0, new QTableWidgetItem(QString::fromUtf8(rows[r].caption)));
    }
    viewport()->update();
}

// Only a repaint is needed, because MarkImage reads the record at paint time.
void TGsmSelectionGrid::SetRecord(tsk::TGsmRecord* record) {
    record_ = record;
    viewport()->update();
}

const tsk::TGsmGridRow* TGsmSelectionGrid::RowAt(int row) const {
    // Row 0 is the title row and rows past the data do not exist; both give null.
    if (row < 1 || static_cast<size_t>(row) > rows_.size()) return nullptr;
    return &rows_[static_cast<size_t>(row) - 1];
}

int TGsmSelectionGrid::MarkImage(int row, int column) const {
    const tsk::TGsmGridRow* item = RowAt(row);
    if (!item || !tsk::HasMarkCell(*item, column)) return -1;
    // No record or an unset bit gives the empty box; a set bit gives the green tick or, while the
    // grid is disabled, the grey one.
    if (!record_ || !tsk::MarkSet(*record_, *item, column)) return 0;
    return isEnabled() ? 1 : 2;
}

void TGsmSelectionGrid::FitColumns(int room) {
    constexpr int kMarkColumns = tsk::kGsmGridColumns - 1;
    // A narrow page takes the room the mark columns' titles need from the caption column first, down to
    // the width of its longest caption (of either data tab): every title and caption stays whole.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titles(bold);
    const auto columns = tsk::GsmGridColumns();
    int titleWidth = 0;
    for (int c = 1; c < tsk::kGsmGridColumns; ++c) {
        titleWidth =
            std::max(titleWidth, titles.horizontalAdvance(U(columns[static_cast<size_t>(c)].caption)));
    }
    // The caption width starts from column 0's title and takes the widest row caption of both data
    // tabs, so switching tabs does not change the widths.
    int captionWidth = titles.horizontalAdvance(U(columns[0].caption));
    for (const int tab : {0, 1}) {
        for (const tsk::TGsmGridRow& row : tsk::GsmGridRows(tab)) {
            captionWidth = std::max(captionWidth, titles.horizontalAdvance(U(row.caption)));
        }
    }
    // Example with 7 mark columns, title width 60 and caption width 200: for room 900, 900 − 7 ×
    // 68 = 424, which the cap cuts to 325; for room 600, 600 − 476 = 124, so the caption column
    // gets 200 + 8 = 208.
    const int caption =
        std::min(kCaptionColumnWidth,
                 std::max(captionWidth + kCellPadding, room - kMarkColumns * (titleWidth + kCellPadding)));
    // Continuing the example: (900 − 325) / 7 = 82 and (600 − 208) / 7 = 56. Integer division
    // leaves the remaining pixels unused.
    const int width = (room - caption) / kMarkColumns;
    // With no room left beside the caption column, the previous widths stay.
    if (width <= 0) return;
    setColumnWidth(0, caption);
    for (int c = 1; c < tsk::kGsmGridColumns; ++c) setColumnWidth(c, width);
}

void TGsmSelectionGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // Clicks do nothing while the grid is disabled or has no record. ToggleMark refuses a cell
    // without a mark, so only a cell that carries a mark changes.
    if (isEnabled() && at.isValid() && record_) {
        const tsk::TGsmGridRow* item = RowAt(at.row());
        if (item && tsk::ToggleMark(*record_, *item, at.column())) {
            viewport()->update();
            emit MarkToggled();
        }
    }
    // The click is accepted in every case and the base class never sees it, so a click neither
    // selects nor moves the current cell.
    event->accept();
}

void TGsmSelectionGrid::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    const int delta = event->angleDelta().y();
    // One row per wheel event, whatever the wheel delta, in line with the per-item scroll mode.
    if (delta < 0) bar->setValue(bar->value() + 1);
    if (delta > 0) bar->setValue(bar->value() - 1);
    event->accept();
}

void TGsmSelectionGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Room kept for the vertical scroll bar, shown or not: the columns do not jump when it comes.
    FitColumns(event->size().width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
}

void TGsmSelectionGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    // Set marks switch between the green and the grey tick with the enabled state, so the cells
    // must repaint.
    if (event->type() == QEvent::EnabledChange) viewport()->update();
}

}  // namespace tsk::gui
