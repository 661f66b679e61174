#pragma once
// The file dialogs of the text table file, with the wording of core/pages/table_file_dialog.h.
#include <QString>
#include <string>

class QWidget;

namespace tsk::gui {

// The chosen file, or an empty text when the user cancelled. Saving asks before overwriting a file.
QString AskTableSaveFile(QWidget* parent, const QString& shortName, const std::string& serialNumber);
QString AskWorkbookSaveFile(QWidget* parent, const QString& shortName, const std::string& serialNumber);
QString AskTableOpenFile(QWidget* parent, const QString& shortName);

}  // namespace tsk::gui
