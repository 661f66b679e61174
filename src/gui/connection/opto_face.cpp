/*
 * Builds the optical probe's tab on TComFace from TOpto's defaults or the given profile settings.
 * Speed, parity, stop bits and handshake are disabled, both time fields are shown and the echo row
 * is hidden.
 */
#include "gui/connection/opto_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TOptoFace::TOptoFace(const SerialSettings* profileSettings, const QStringList& portNames, QWidget* parent)
    : TComFace(TOpto::Defaults(), profileSettings, portNames, parent) {
    // The optical probe's line settings are fixed.
    for (QWidget* fixed : std::initializer_list<QWidget*>{cbBaudrate_, cbParity_, cbNumStop_, cbHandshake_})
        fixed->setEnabled(false);
    ShowTimeFields(true, true);
    ShowRow(cbEchoPresent_, false);
}

}  // namespace tsk::gui
