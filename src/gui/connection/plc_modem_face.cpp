/*
 * Builds the power-line modem's tab on TComFace from TPLCModem's defaults or the given profile
 * settings, showing both time fields.
 */
#include "gui/connection/plc_modem_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TPLCModemFace::TPLCModemFace(const SerialSettings* profileSettings, const QStringList& portNames,
                             QWidget* parent)
    : TComFace(TPLCModem::Defaults(), profileSettings, portNames, parent) {
    ShowTimeFields(true, true);
}

}  // namespace tsk::gui
