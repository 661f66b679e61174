/*
 * Orders profile lines through one case-insensitive English-locale collator, built at the first
 * call.
 */
#include "gui/shell/profile_order.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace tsk::gui {

bool ProfileLess(const std::string& a, const std::string& b) {
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int order = collator.compare(QString::fromStdString(a), QString::fromStdString(b));
    // Lines the collator finds equal, such as "abc" and "ABC", fall back to byte order, so
    // distinct lines never tie.
    return order != 0 ? order < 0 : a < b;
}

}  // namespace tsk::gui
