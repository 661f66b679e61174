#include "gui/connection/plc_modem_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TPLCModemFace::TPLCModemFace(const TPort& port, const QStringList& portNames, QWidget* parent)
    : TComFace(PortKind::PLCModem, TPLCModem::Defaults(), port, portNames, parent) {
    ShowTimeFields(true, true);
}

}  // namespace tsk::gui
