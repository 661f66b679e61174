#include <gtest/gtest.h>

#include <stdexcept>

#include "core/pages/grid_model.h"

namespace tsk {
namespace {

TEST(TableGridModelTest, ResizingKeepsCellsInsideAndNeverEmptiesTheGrid) {
    TGridModel grid(3, 3);
    grid.SetRow(1, {"a", "b", "c", "surplus"});
    grid.SetColWidth(2, 120);
    grid.SetFixedRows(2);
    grid.SetFixedCols(2);

    grid.SetColCount(2);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.Row(1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(grid.FixedRows(), 1);  // a fixed count stays below the count, as the views need
    EXPECT_EQ(grid.FixedCols(), 1);

    grid.SetColCount(4);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Row(0), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(grid.ColWidth(2), TGridModel::kDefaultColWidth);  // a new column, not the old one's width
    grid.SetColCount(-5);
    EXPECT_EQ(grid.ColCount(), 1);

    EXPECT_THROW(grid.Cell(1, 0), std::out_of_range);
    EXPECT_THROW(grid.SetCell(0, 1, "x"), std::out_of_range);
}

}  // namespace
}  // namespace tsk
