/*
 * Assigns Alt+letter marks to menu captions. Existing marks are stripped, and then each visible
 * item, top to bottom, claims a free letter. KeepMnemonics reruns this on every aboutToShow, so
 * captions changed since the last opening get their letters again.
 */
#include "gui/common/menu_mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace tsk::gui {
namespace {

// The position in plain of the letter the item takes, -1 when every letter of it is taken.
qsizetype FreeLetter(const QString& plain, const QSet<QChar>& taken) {
    // Letters are compared in upper case, so "a" and "A" collide. Digits can be taken as well.
    const auto free = [&](qsizetype i) {
        return plain[i].isLetterOrNumber() && !taken.contains(plain[i].toUpper());
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const bool wordStart = i == 0 || !plain[i - 1].isLetterOrNumber();
        if (wordStart && free(i)) return i;
    }
    // This second pass runs only when no word start is free. With "Save" above "Send", Save takes
    // S, and Send gets E.
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (free(i)) return i;
    }
    return -1;
}

// plain with its "&" doubled and the mark before the letter at position.
QString Marked(const QString& plain, qsizetype position) {
    QString text;
    text.reserve(plain.size() + 2);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i == position) text += u'&';
        text += plain[i];
        if (plain[i] == u'&') text += u'&';
    }
    return text;
}

}  // namespace

QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // "&&" yields one "&" and a lone "&" is dropped: "A&&B" becomes "A&B" and "&File"
            // becomes "File".
            if (i + 1 < text.size() && text[i + 1] == u'&') plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

void GiveMnemonics(QMenu& menu) {
    QSet<QChar> taken;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QString plain = WithoutMnemonic(item->text());
        const qsizetype position = FreeLetter(plain, taken);
        if (position >= 0) taken.insert(plain[position].toUpper());
        // With position -1 no mark is placed, so the item only gets its "&" doubled and has no Alt
        // letter.
        const QString text = Marked(plain, position);
        if (text != item->text()) item->setText(text);
    }
}

void KeepMnemonics(QMenu& menu) {
    // Only the submenus present at the time of this call get their own connection. The menu is the
    // context of the connection, so the connection ends when the menu is destroyed.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { GiveMnemonics(menu); });
    for (QAction* item : menu.actions()) {
        if (QMenu* submenu = item->menu()) KeepMnemonics(*submenu);
    }
}

}  // namespace tsk::gui
