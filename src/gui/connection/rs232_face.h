/*
 * Declares the tab class; it supplies only the caption and the "RS232" type name of the profile
 * line, and the rest comes from TComFace.
 */
#pragma once
// The RS-232 line's editor.
#include "gui/connection/com_face.h"

namespace tsk::gui {

class TRS232Face : public TComFace {
    Q_OBJECT
   public:
    TRS232Face(const SerialSettings* profileSettings, const QStringList& portNames,
               QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("RS232"); }
    std::string TypeName() const override { return "RS232"; }
};

}  // namespace tsk::gui
