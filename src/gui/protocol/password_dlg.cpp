/*
 * Provides the asterisk masking shared by the password entries, and a simple password prompt whose
 * text the caller can change and whose entry it reads after exec.
 */
#include "gui/protocol/password_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tsk::gui {

// The password echo mode hides the text. The stylesheet sets the mask character by its code, so
// every widget style shows the same character.
void MaskWithAsterisks(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

// The prompt stays above other windows. Unlike the change dialog, it keeps the standard window
// buttons.
TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      prompt_(new QLabel(QStringLiteral("Введите основной пароль"), this)),
      password_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Пароль"));
    prompt_->setObjectName(QStringLiteral("lbPrompt"));
    password_->setObjectName(QStringLiteral("ePassword"));
    MaskWithAsterisks(password_);

    auto* enter = new QPushButton(QStringLiteral("Ввод"), this);
    enter->setObjectName(QStringLiteral("btEnter"));
    enter->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    // Enter accepts without any check. The caller reads Password after exec returns, and an empty
    // entry is allowed.
    connect(enter, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(password_);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    // The focus goes to the entry, so the user can type at once and press Enter, the default
    // button.
    password_->setFocus();
}

void TPasswordDlg::SetPrompt(const QString& prompt) { prompt_->setText(prompt); }

QString TPasswordDlg::Prompt() const { return prompt_->text(); }

QString TPasswordDlg::Password() const { return password_->text(); }

}  // namespace tsk::gui
