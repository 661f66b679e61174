/*
 * Builds the RS-232 tab on TComFace from TRS232's defaults or the given profile settings, showing
 * both time fields.
 */
#include "gui/connection/rs232_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TRS232Face::TRS232Face(const SerialSettings* profileSettings, const QStringList& portNames, QWidget* parent)
    : TComFace(TRS232::Defaults(), profileSettings, portNames, parent) {
    ShowTimeFields(true, true);
}

}  // namespace tsk::gui
