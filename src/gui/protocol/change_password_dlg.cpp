/*
 * Builds the password-change dialog from a radio pair that picks the level, two masked entries and
 * the write and cancel buttons. LevelChanged shows the warning label only while the additional
 * password is chosen. WriteClicked closes the dialog with acceptance only when both entries match;
 * otherwise it clears them and stays open. After acceptance, the caller reads NewPassword and
 * Level.
 */
#include "gui/protocol/change_password_dlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/protocol/device.h"
#include "gui/protocol/password_dlg.h"
#include "gui/common/message_box.h"

namespace tsk::gui {

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimize or
// maximize buttons. The dialog also stays on top of other windows.
TChangePasswordDlg::TChangePasswordDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      main_(new QRadioButton(QStringLiteral("основной "), this)),
      additional_(new QRadioButton(QStringLiteral("дополнительный"), this)),
      newPassword_(new QLineEdit(this)),
      confirmation_(new QLineEdit(this)),
      warning_(
          new QLabel(QStringLiteral("Внимание !!!  Дополнительный пароль позволяет изменять только: сетевой "
                                    "адрес, параметры канала связи и перечень отображаемых параметров на "
                                    "индикаторе электросчетчика."),
                     this)) {
    setObjectName(QStringLiteral("ChangePasswordDlg"));
    setWindowTitle(QStringLiteral("Изменение пароля контроллера"));

    auto* choice = new QGroupBox(QStringLiteral("Пароль"), this);
    choice->setObjectName(QStringLiteral("rgLevel"));
    main_->setObjectName(QStringLiteral("rbMain"));
    additional_->setObjectName(QStringLiteral("rbAdditional"));
    main_->setChecked(true);
    auto* group = new QButtonGroup(this);
    // The group ids 0 and 1 match the values that Level returns.
    group->addButton(main_, 0);
    group->addButton(additional_, 1);
    auto* columns = new QHBoxLayout(choice);
    columns->addWidget(main_, 1);
    columns->addWidget(additional_, 1);
    // Only main_ is connected. In an exclusive pair, switching either button toggles main_, so
    // this one signal sees every change.
    connect(main_, &QRadioButton::toggled, this, &TChangePasswordDlg::LevelChanged);

    newPassword_->setObjectName(QStringLiteral("eNewPassword"));
    confirmation_->setObjectName(QStringLiteral("eConfirmation"));
    for (QLineEdit* edit : {newPassword_, confirmation_}) {
        MaskWithAsterisks(edit);
        // Both entries are masked and limited to kPasswordLength characters. No shorter minimum is
        // enforced.
        edit->setMaxLength(static_cast<int>(kPasswordLength));
    }
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Новый пароль:"), newPassword_);
    fields->addRow(QStringLiteral("Подтверждение пароля:"), confirmation_);

    warning_->setObjectName(QStringLiteral("lbWarning"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #c00000;"));
    // It keeps its room while hidden, so the buttons do not jump when the choice changes.
    QSizePolicy keep = warning_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    warning_->setSizePolicy(keep);

    auto* write = new QPushButton(QStringLiteral("Записать"), this);
    write->setObjectName(QStringLiteral("btWrite"));
    write->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(write, &QPushButton::clicked, this, &TChangePasswordDlg::WriteClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(write);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addLayout(fields);
    layout->addWidget(warning_);
    layout->addLayout(buttons);
    // The width is fixed so that the wrapped warning keeps the same line breaks whether it is
    // shown or hidden.
    setFixedWidth(380);
    // Called once here so that the warning starts hidden, because main_ begins checked.
    LevelChanged();
    newPassword_->setFocus();
}

QString TChangePasswordDlg::NewPassword() const { return newPassword_->text(); }

int TChangePasswordDlg::Level() const { return additional_->isChecked() ? 1 : 0; }

void TChangePasswordDlg::LevelChanged() { warning_->setVisible(additional_->isChecked()); }

void TChangePasswordDlg::WriteClicked() {
    // Only equality is checked. Two empty entries match, so an empty password is accepted.
    if (newPassword_->text() != confirmation_->text()) {
        ShowErrorBox(
            this, QStringLiteral("Ошибка ввода"),
            QStringLiteral("Подтверждение пароля не соответствует новому паролю !\nПовторите ввод."));
        // On a mismatch both entries are cleared and the dialog stays open for another try.
        newPassword_->clear();
        confirmation_->clear();
        newPassword_->setFocus();
        return;
    }
    accept();
}

}  // namespace tsk::gui
