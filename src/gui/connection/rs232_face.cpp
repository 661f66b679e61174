#include "gui/connection/rs232_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

TRS232Face::TRS232Face(const TPort& port, const QStringList& portNames, QWidget* parent)
    : TComFace(PortKind::RS232, TRS232::Defaults(), port, portNames, parent) {
    ShowTimeFields(true, true);
}

}  // namespace tsk::gui
