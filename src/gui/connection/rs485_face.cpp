#include "gui/connection/rs485_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TRS485Face::TRS485Face(const TPort& port, const QStringList& portNames, QWidget* parent)
    : TComFace(PortKind::RS485, TRS485::Defaults(), port, portNames, parent) {
    ShowTimeFields(true, true);
    ShowRow(cbEchoPresent_, false);
}

}  // namespace tsk::gui
