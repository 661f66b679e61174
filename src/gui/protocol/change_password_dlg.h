#pragma once
// The password change: which password (main or additional), the new one twice, "Записать" and "Отмена".
#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tsk::gui {

class TChangePasswordDlg : public QDialog {
    Q_OBJECT
   public:
    explicit TChangePasswordDlg(QWidget* parent = nullptr);

    QString NewPassword() const;
    // 0 main, 1 additional.
    int Level() const;

   private:
    void WriteClicked();
    void LevelChanged();

    QRadioButton* main_;
    QRadioButton* additional_;
    QLineEdit* newPassword_;
    QLineEdit* confirmation_;
    QLabel* warning_;
};

}  // namespace tsk::gui
