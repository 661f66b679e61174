#pragma once
// The serial-line editor shared by every port type that keeps serial settings: port, speed, parity,
// stop bits, flow control, the two times and the echo check. The variants show or hide parts of it.
#include <QHash>
#include <QStringList>

#include "core/connection/serial_settings.h"
#include "gui/connection/port_face.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace tsk::gui {

class TComFace : public TPortFace {
    Q_OBJECT
   public:
    // Shows the profile's settings when they are of this editor's kind (the editor is then active), else
    // the defaults. portNames: the "COM"n entries present.
    TComFace(const SerialSettings& defaults, const SerialSettings* profileSettings,
             const QStringList& portNames, QWidget* parent = nullptr);

    std::string ParamText() const override;
    void Collect() override;
    const SerialSettings& Defaults() const { return defaults_; }
    const SerialSettings& Settings() const { return settings_; }

   protected:
    // A control together with its label.
    void ShowRow(QWidget* control, bool shown);
    void ShowTimeFields(bool answerTimeout, bool byteInterval);
    // The port becomes a free-text field (ports reached by name rather than from the list).
    void MakePortEditable();
    QGridLayout* Grid() const { return grid_; }

    QComboBox* cbNumPort_;
    QComboBox* cbBaudrate_;
    QComboBox* cbParity_;
    QComboBox* cbNumStop_;
    QComboBox* cbHandshake_;
    QLineEdit* eTimeout_;
    QLineEdit* eTimeInterval_;
    QCheckBox* cbEchoPresent_;

   private:
    void AddRow(const QString& label, QWidget* control);
    void ShowSettings();

    SerialSettings defaults_;
    SerialSettings settings_;
    QGridLayout* grid_;
    QHash<QWidget*, QLabel*> labels_;
};

// The integer of a text typed where the profile needs one; raises TError naming the field otherwise.
int FieldInteger(const QString& field, const QString& text);

}  // namespace tsk::gui
