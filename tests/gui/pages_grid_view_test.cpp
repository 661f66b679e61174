// The on-screen table of a page: what it shows of its grid, what the user may edit, and the column widths
// that the printout scales by.
#include <gtest/gtest.h>

#include <QAbstractItemModel>

#include "gui/pages/grid_view.h"

using tsk::gui::TGridView;

namespace {

TEST(PagesGridView, ShowsTheGridEditsBodyCellsOnlyAndKeepsColumnWidthsInStep) {
    TGridView view;
    tsk::TGridModel& grid = view.Grid();
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetRow(0, {"", "Параметр", "Значение"});
    grid.SetRow(1, {"1", "Адрес", "17"});
    grid.SetRow(2, {"2", "Скорость", "9600"});
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetColWidth(1, 150);
    view.Reload();
    view.SetEditable(true);

    QAbstractItemModel& model = view.Model();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("Скорость"));
    EXPECT_EQ(view.columnWidth(1), 150);

    // Titles are read-only; a body cell takes the text into the grid itself.
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("x")));
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("x")));
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("25")));
    EXPECT_EQ(grid.Cell(0, 2), "Значение");
    EXPECT_EQ(grid.Cell(1, 0), "1");
    EXPECT_EQ(grid.Cell(1, 2), "25");
    view.SetEditable(false);
    EXPECT_FALSE(model.flags(model.index(2, 2)) & Qt::ItemIsEditable);

    view.setColumnWidth(2, 222);
    EXPECT_EQ(grid.ColWidth(2), 222);

    // The grid filled behind the view's back (a file, the device) shows after Reload().
    grid.SetRowCount(5);
    grid.SetCell(4, 2, "новое");
    view.Reload();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.index(4, 2).data().toString(), QStringLiteral("новое"));
    EXPECT_EQ(view.columnWidth(2), 222);
}

}  // namespace
