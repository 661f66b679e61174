/*
 * Declares the tab class; it supplies only the caption and the "RS485" type name of the profile
 * line, and the rest comes from TComFace.
 */
#pragma once
// The RS-485 line's editor.
#include "gui/connection/com_face.h"

namespace tsk::gui {

class TRS485Face : public TComFace {
    Q_OBJECT
   public:
    TRS485Face(const SerialSettings* profileSettings, const QStringList& portNames,
               QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("RS485"); }
    std::string TypeName() const override { return "RS485"; }
};

}  // namespace tsk::gui
