#pragma once
// The optical probe's editor: only the port and the two times can change.
#include "gui/connection/com_face.h"

namespace tsk::gui {

class TOptoFace : public TComFace {
    Q_OBJECT
   public:
    TOptoFace(const SerialSettings* profileSettings, const QStringList& portNames, QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("Опто"); }
    std::string TypeName() const override { return "Opto"; }
};

}  // namespace tsk::gui
