/*
 * Shows a TGridModel in a Qt table view. TGridTableModel answers Qt's queries straight from the
 * grid, with no copy of its cells; TGridView owns both the grid and that model. Column widths
 * travel both ways: the grid's stored widths are applied to the view, and widths the user drags
 * are stored back into the grid. After the grid changes outside the view, Reload must be called.
 */
#include "gui/pages/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include "gui/pages/table_copy.h"

namespace tsk::gui {

TGridTableModel::TGridTableModel(TGridModel& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

// An empty reset: the grid already holds the new content, and the reset makes the views read the
// counts and the cells again.
void TGridTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TGridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.RowCount();
}

int TGridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.ColCount();
}

// With one fixed row and one fixed column, cells (0,3) and (2,0) are fixed and (1,1) is not.
bool TGridTableModel::Fixed(const QModelIndex& index) const {
    return index.row() < grid_.FixedRows() || index.column() < grid_.FixedCols();
}

QVariant TGridTableModel::data(const QModelIndex& index, int role) const {
    // Indexes kept from before a change of the grid may point past its edge; those get no data.
    if (!index.isValid() || index.row() >= grid_.RowCount() || index.column() >= grid_.ColCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return QString::fromStdString(grid_.Cell(index.row(), index.column()));
        case Qt::BackgroundRole:
            // Fixed cells take the button colour, so title rows and columns look like headers.
            if (Fixed(index)) return QApplication::palette().brush(QPalette::Button);
            return {};
        default: return {};
    }
}

bool TGridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Refuses fixed cells and any edit while the model is not editable, since flags gives neither
    // of them ItemIsEditable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    grid_.SetCell(index.row(), index.column(), value.toString().toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TGridTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_ && !Fixed(index)) f |= Qt::ItemIsEditable;
    return f;
}

TGridView::TGridView(QWidget* parent) : QTableView(parent), model_(new TGridTableModel(grid_, this)) {
    setModel(model_);
    AddCopyCommand(*this);
    // The titles are rows of the grid itself, as in the table file.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // applyingWidths_ keeps ApplyColumnWidths from writing the grid's own widths back into it
        // one column at a time.
        if (!applyingWidths_ && column < grid_.ColCount()) grid_.SetColWidth(column, width);
    });
    ApplyColumnWidths();
}

void TGridView::Reload() {
    model_->Reload();
    // The reset can change the number of columns, so the widths are set again.
    ApplyColumnWidths();
}

void TGridView::ApplyColumnWidths() {
    applyingWidths_ = true;
    for (int c = 0; c < grid_.ColCount(); ++c) setColumnWidth(c, grid_.ColWidth(c));
    applyingWidths_ = false;
}

}  // namespace tsk::gui
