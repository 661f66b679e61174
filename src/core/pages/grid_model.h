#pragma once
// A plain table of text cells: what the pages hand to the table file and to the print report, and what the
// Qt views wrap. Header rows are ordinary rows here; the fixed counts are only a hint for the views.
#include <string>
#include <vector>

namespace tsk {

class TGridModel {
   public:
    static constexpr int kDefaultColWidth = 64;  // pixels, as the toolkit's string grid starts

    // Like the toolkit's string grid, a grid always has at least one column and one row.
    explicit TGridModel(int colCount = 1, int rowCount = 1);

    int ColCount() const { return static_cast<int>(m_colWidths.size()); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Counts below 1 become 1. Cells inside the new size keep their text, new cells are empty, new columns
    // get the default width. The fixed counts shrink with the grid when needed.
    void SetColCount(int count);
    void SetRowCount(int count);

    // UTF-8 text. Row and column out of range raise std::out_of_range (a programming error).
    const std::string& Cell(int row, int col) const;
    void SetCell(int row, int col, std::string text);
    const std::vector<std::string>& Row(int row) const;  // ColCount() cells
    // Cell i of the row takes texts[i]; missing texts leave empty cells, surplus ones are dropped.
    void SetRow(int row, std::vector<std::string> texts);

    // Column widths (negative ones become 0) and the grid's own width in screen pixels: the print report
    // scales the columns by the ratio of the page width to Width(). A width of 0 or less means "the sum of
    // the column widths".
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }

    // Print options set by the page: bit 0 doubles the height of the first row, bit 1 centres the cells.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // A section row drawn bold on screen prints bold too.
    bool RowBold(int row) const {
        return row >= 0 && row < RowCount() && m_boldRows[static_cast<size_t>(row)];
    }
    void SetRowBold(int row, bool bold) { m_boldRows.at(static_cast<size_t>(row)) = bold; }

    // Rows and columns the views keep fixed (titles); always less than the counts, as in the toolkit.
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void SetFixedRows(int count);
    void SetFixedCols(int count);

   private:
    std::vector<std::vector<std::string>> m_rows;
    std::vector<int> m_colWidths;
    std::vector<bool> m_boldRows;
    int m_width = 0;
    int m_tag = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
};

}  // namespace tsk
