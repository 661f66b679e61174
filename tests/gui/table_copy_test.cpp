// Ctrl+C on a table: the selected cells as tab-separated text, ready for a spreadsheet.
#include "gui/pages/table_copy.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>

#include "gui/pages/grid_view.h"

using tsk::gui::TGridView;

namespace {

TEST(TableCopy, SelectedCellsGoAsTabSeparatedLines) {
    TGridView view;
    tsk::TGridModel& grid = view.Grid();
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetRow(0, {"N", "Параметр", "Значение"});
    grid.SetRow(1, {"1", "Адрес", "17"});
    grid.SetRow(2, {"2", "Имя\tс табуляцией", "9600"});
    view.Reload();

    // A block: rows 1 and 2, columns 1 and 2, whatever the order of selecting.
    QItemSelectionModel& selection = *view.selectionModel();
    selection.select(view.model()->index(2, 2), QItemSelectionModel::Select);
    selection.select(view.model()->index(1, 1), QItemSelectionModel::Select);
    selection.select(view.model()->index(1, 2), QItemSelectionModel::Select);
    selection.select(view.model()->index(2, 1), QItemSelectionModel::Select);
    EXPECT_EQ(tsk::gui::SelectedCellsText(view), QStringLiteral("Адрес\t17\nИмя с табуляцией\t9600\n"));

    // The command behind Ctrl+C puts it on the clipboard; with nothing selected it takes the current cell.
    selection.clearSelection();
    view.setCurrentIndex(view.model()->index(0, 1));
    selection.clearSelection();
    QAction* copy = view.findChild<QAction*>(QStringLiteral("acCopyCells"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Параметр\n"));
}

}  // namespace
