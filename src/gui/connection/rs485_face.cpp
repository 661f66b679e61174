/*
 * Builds the RS-485 tab on TComFace from TRS485's defaults or the given profile settings, showing
 * both time fields and hiding the echo row.
 */
#include "gui/connection/rs485_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TRS485Face::TRS485Face(const SerialSettings* profileSettings, const QStringList& portNames, QWidget* parent)
    : TComFace(TRS485::Defaults(), profileSettings, portNames, parent) {
    ShowTimeFields(true, true);
    ShowRow(cbEchoPresent_, false);
}

}  // namespace tsk::gui
