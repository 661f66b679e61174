#pragma once
// Ctrl+C on a table view: the selected cells (the current one when none is selected) as tab-separated
// text, one line a row, ready to paste into a spreadsheet.
#include <Qt>

class QAbstractItemView;
class QString;

namespace tsk::gui {

// A model whose cells show as something other than text (the archive's bars) gives their text here.
inline constexpr int kCopyTextRole = Qt::UserRole + 100;

QString SelectedCellsText(const QAbstractItemView& view);
// Adds the copy command (Ctrl+C while the view has the focus) to the view and its context menu.
void AddCopyCommand(QAbstractItemView& view);

}  // namespace tsk::gui
