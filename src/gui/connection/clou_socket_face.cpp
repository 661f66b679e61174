#include "gui/connection/clou_socket_face.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/connection/com_variants.h"

namespace tsk::gui {

// The bench's defaults are those of an RS-232 line.
TClouSocketFace::TClouSocketFace(const SerialSettings* profileSettings, const QStringList& portNames,
                                 QWidget* parent)
    : TComFace(TRS232::Defaults(), profileSettings, portNames, parent) {
    // Seats above the ports present are as good as any: the port field takes any text.
    MakePortEditable();
    ShowRow(cbHandshake_, false);
    ShowTimeFields(true, false);
    ShowRow(cbEchoPresent_, false);
}

}  // namespace tsk::gui
