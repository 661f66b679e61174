#pragma once
// The dial-up modem's editor: the number with its dial type, the modem's port and speed, the init string,
// the connect wait, the idle hang-up and the carrier-detect switch.
#include <QStringList>

#include "core/connection/modem_settings.h"
#include "gui/connection/port_face.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tsk::gui {

class TModemFace : public TPortFace {
    Q_OBJECT
   public:
    // prm: the profile's settings when it is a modem profile (the editor is then active).
    TModemFace(const TModemPrm* prm, const QStringList& portNames, QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("Модем"); }
    std::string TypeName() const override { return "Модем"; }
    std::string ParamText() const override { return ComposeModemParams(prm_); }
    void Collect() override;

   private:
    TModemPrm prm_;
    QLineEdit* edTelNumber_;
    QComboBox* cbTypeDial_;
    QComboBox* cbNumPort_;
    QComboBox* cbBaudrate_;
    QLineEdit* edInitString_;
    QLineEdit* edWaitConnect_;
    QLineEdit* eTimeout_;
    QCheckBox* useRLSD_;
};

}  // namespace tsk::gui
