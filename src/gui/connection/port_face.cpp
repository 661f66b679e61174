/*
 * Converts between port numbers and "COM"n texts. ComPortNumber parses from the fourth character:
 * "COM12" gives 12, and "COM" gives fallback.
 */
#include "gui/connection/port_face.h"

namespace tsk::gui {

QString ComPortText(int number) { return QStringLiteral("COM") + QString::number(number); }

int ComPortNumber(const QString& text, int fallback) {
    bool ok = false;
    const int number = text.mid(3).toInt(&ok, 10);
    return ok ? number : fallback;
}

}  // namespace tsk::gui
