#pragma once
// Alt+letter for the items of a menu. Captions change with the page (and a macro menu with the folder),
// so the letters are given when the menu opens: each visible item takes the first letter of its caption
// that no item above it in the same menu has taken, the first letters of words before the others.
#include <QString>

class QMenu;

namespace tsk::gui {

// A caption as it reads, without its mnemonic mark ("&&" stands for one "&").
QString WithoutMnemonic(const QString& text);

// Gives the visible items of the menu their letters now.
void GiveMnemonics(QMenu& menu);

// Gives them each time the menu (or one of its submenus) opens.
void KeepMnemonics(QMenu& menu);

}  // namespace tsk::gui
