#pragma once
// The network address field of the tool row with its up-down arrows: digits only, 0..255. A text that is
// not a number below 256 (an emptied field too) turns into "0" at once.
#include <QAbstractSpinBox>

namespace tsk::gui {

class TNetAddressEdit : public QAbstractSpinBox {
    Q_OBJECT
   public:
    explicit TNetAddressEdit(QWidget* parent = nullptr);

    int Value() const;
    // Shows the address without reporting it as the user's change.
    void SetValue(int address);

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

   signals:
    // The user typed or stepped to this address.
    void AddressEdited(int address);

   protected:
    StepEnabled stepEnabled() const override;

   private:
    void TextEdited(const QString& text);
};

}  // namespace tsk::gui
