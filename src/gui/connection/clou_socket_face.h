#pragma once
// The meter test bench's editor: the seat as free text and the line settings sent to the bench.
#include "gui/connection/com_face.h"

namespace tsk::gui {

class TClouSocketFace : public TComFace {
    Q_OBJECT
   public:
    TClouSocketFace(const SerialSettings* profileSettings, const QStringList& portNames,
                    QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("CLOU"); }
    std::string TypeName() const override { return "CLOU"; }
};

}  // namespace tsk::gui
