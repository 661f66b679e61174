/*
 * Turns a view's selection into tab- and newline-separated text and wires it to a Copy action. The
 * cells are grouped by row and column, and gaps in the selection are filled with empty fields.
 */
#include "gui/pages/table_copy.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QStringList>
#include <algorithm>
#include <map>

namespace tsk::gui {

QString SelectedCellsText(const QAbstractItemView& view) {
    QModelIndexList cells =
        view.selectionModel() ? view.selectionModel()->selectedIndexes() : QModelIndexList();
    // With nothing selected, the current cell alone is copied.
    if (cells.isEmpty() && view.currentIndex().isValid()) cells << view.currentIndex();
    if (cells.isEmpty()) return {};
    // The column span covers the whole selection, so every line gets the same number of fields.
    int firstColumn = cells.front().column();
    int lastColumn = firstColumn;
    // Ordered maps put the rows in ascending order, whatever order selectedIndexes returns them
    // in.
    std::map<int, std::map<int, QString>> rows;
    for (const QModelIndex& cell : cells) {
        const QVariant copy = cell.data(kCopyTextRole);
        QString text = copy.isValid() ? copy.toString() : cell.data(Qt::DisplayRole).toString();
        // A tab or a line break inside a cell would split it in the spreadsheet.
        text.replace(u'\t', u' ').replace(u'\n', u' ');
        rows[cell.row()][cell.column()] = text;
        firstColumn = std::min(firstColumn, cell.column());
        lastColumn = std::max(lastColumn, cell.column());
    }
    QStringList lines;
    for (const auto& [row, columns] : rows) {
        QStringList fields;
        // Columns missing from a row become empty fields. Selecting (0,0) "a" and (1,2) "b" gives
        // "a\t\t" and "\t\tb".
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto it = columns.find(column);
            fields << (it == columns.end() ? QString() : it->second);
        }
        lines << fields.join(u'\t');
    }
    // Every line, the last included, ends with a newline.
    return lines.join(u'\n') + u'\n';
}

void AddCopyCommand(QAbstractItemView& view) {
    auto* copy = new QAction(QStringLiteral("Копировать"), &view);
    copy->setObjectName(QStringLiteral("acCopyCells"));
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes Ctrl+C fire only while this view has the focus, so several tables on
    // one page do not clash.
    copy->setShortcutContext(Qt::WidgetShortcut);
    // The lambda holds the view by reference. The action is the view's child, so it cannot outlive
    // the view.
    QObject::connect(copy, &QAction::triggered, &view, [&view] {
        const QString text = SelectedCellsText(view);
        if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    });
    view.addAction(copy);
}

}  // namespace tsk::gui
