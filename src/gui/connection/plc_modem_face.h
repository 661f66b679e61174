/*
 * Declares the tab class; it supplies only its caption and the "PLCModem" type name of the profile
 * line, and the rest comes from TComFace.
 */
#pragma once
// The power-line modem's editor.
#include "gui/connection/com_face.h"

namespace tsk::gui {

class TPLCModemFace : public TComFace {
    Q_OBJECT
   public:
    TPLCModemFace(const SerialSettings* profileSettings, const QStringList& portNames,
                  QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("PLCМодем"); }
    std::string TypeName() const override { return "PLCModem"; }
};

}  // namespace tsk::gui
