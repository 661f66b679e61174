#pragma once
// The password prompt of the device layer: a prompt line, a masked field, "Ввод" and "Отмена".
#include <QDialog>

class QLabel;
class QLineEdit;

namespace tsk::gui {

class TPasswordDlg : public QDialog {
    Q_OBJECT
   public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    void SetPrompt(const QString& prompt);
    QString Prompt() const;
    // As typed: the device layer fits it to the 8 characters of a password.
    QString Password() const;

   private:
    QLabel* prompt_;
    QLineEdit* password_;
};

// Shows the password field's text as one "*" per character, whatever the style would draw.
void MaskWithAsterisks(QLineEdit* edit);

}  // namespace tsk::gui
