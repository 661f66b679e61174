#pragma once
// The program's message boxes and the buttons of its dialogs.
#include <QString>

class QMessageBox;
class QPushButton;
class QWidget;

namespace tsk::gui {

// The error box: exclamation icon, one OK button, on top of every window, modal for the whole program.
void ShowErrorBox(QWidget* parent, const QString& title, const QString& text);

// Russian texts for the standard buttons of a box (Qt ships no translation here).
void UseRussianButtons(QMessageBox& box);

// A text whose lines hold tab-separated columns, as rich text with the columns aligned: tab stops depend
// on the font and would wrap or jag in a message box.
QString TabbedTextToHtml(const QString& text);

// A dialog's push button with its object name; Enter does not press it unless it is made the default.
QPushButton* NewButton(const QString& text, const char* name, QWidget* parent);

// A question with OK and Cancel; true for OK.
bool AskOkCancel(QWidget* parent, const QString& title, const QString& text);

}  // namespace tsk::gui
