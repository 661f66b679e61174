#pragma once
// The program's message boxes.
#include <QString>

class QMessageBox;
class QWidget;

namespace tsk::gui {

// The error box: exclamation icon, one OK button, on top of every window, modal for the whole program.
void ShowErrorBox(QWidget* parent, const QString& title, const QString& text);

// Russian texts for the standard buttons of a box (Qt ships no translation here).
void UseRussianButtons(QMessageBox& box);

// A text whose lines hold tab-separated columns, as rich text with the columns aligned: tab stops depend
// on the font and would wrap or jag in a message box.
QString TabbedTextToHtml(const QString& text);

// A question with OK and Cancel; true for OK.
bool AskOkCancel(QWidget* parent, const QString& title, const QString& text);

}  // namespace tsk::gui
