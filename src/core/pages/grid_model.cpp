/*
 * Keeps the cells as a vector of rows, with column widths and bold flags alongside. The column
 * count is the size of m_colWidths, and every resize keeps each row that long and keeps one bold
 * flag per row.
 */
#include "core/pages/grid_model.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tsk {
namespace {

size_t AtLeastOne(int count) { return static_cast<size_t>(std::max(count, 1)); }

// Clamps into 0..total-1. The total is at least 1, so the range is never empty: with 3 rows, a
// request for 5 fixed rows gives 2.
int ClampFixed(int count, int total) { return std::clamp(count, 0, total - 1); }

}  // namespace

TGridModel::TGridModel(int colCount, int rowCount)
    : m_rows(AtLeastOne(rowCount), std::vector<std::string>(AtLeastOne(colCount))),
      m_colWidths(AtLeastOne(colCount), kDefaultColWidth),
      m_boldRows(AtLeastOne(rowCount), false) {}

void TGridModel::SetColCount(int count) {
    const size_t n = AtLeastOne(count);
    for (auto& row : m_rows) row.resize(n);
    m_colWidths.resize(n, kDefaultColWidth);
    // Runs after the widths are resized, because ColCount() reads their size.
    m_fixedCols = ClampFixed(m_fixedCols, ColCount());
}

void TGridModel::SetRowCount(int count) {
    // New rows get one empty cell per current column.
    m_rows.resize(AtLeastOne(count), std::vector<std::string>(m_colWidths.size()));
    m_boldRows.resize(m_rows.size(), false);
    m_fixedRows = ClampFixed(m_fixedRows, RowCount());
}

const std::string& TGridModel::Cell(int row, int col) const { return Row(row).at(static_cast<size_t>(col)); }

void TGridModel::SetCell(int row, int col, std::string text) {
    m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)) = std::move(text);
}

const std::vector<std::string>& TGridModel::Row(int row) const { return m_rows.at(static_cast<size_t>(row)); }

void TGridModel::SetRow(int row, std::vector<std::string> texts) {
    auto& cells = m_rows.at(static_cast<size_t>(row));
    // Fitting the texts to the row's width keeps every row ColCount() cells long.
    texts.resize(cells.size());
    cells = std::move(texts);
}

int TGridModel::ColWidth(int col) const { return m_colWidths.at(static_cast<size_t>(col)); }

void TGridModel::SetColWidth(int col, int width) {
    m_colWidths.at(static_cast<size_t>(col)) = std::max(width, 0);
}

void TGridModel::SetFixedRows(int count) { m_fixedRows = ClampFixed(count, RowCount()); }

void TGridModel::SetFixedCols(int count) { m_fixedCols = ClampFixed(count, ColCount()); }

}  // namespace tsk
