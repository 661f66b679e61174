/*
 * Builds the about dialog: a bold product-name label, a version label whose text comes from
 * VersionLine, and an OK button that accepts the dialog.
 */
#include "gui/shell/about_form.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace tsk::gui {

QString VersionLine() {
    // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day.
    const QDate built =
        QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    // For a build on "Mar  5 2025", simplified() gives "Mar 5 2025", the C locale reads the
    // English month, and the line ends "(build on 05.03.2025)".
    return QString::fromUtf8(kFileVersion) + QStringLiteral("  (build on ") +
           built.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(")");
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* product = new QLabel(QString::fromUtf8(kProductName), this);
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    auto* version = new QLabel(QStringLiteral("Версия ") + VersionLine(), this);
    version->setObjectName(QStringLiteral("lbVersion"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(10);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(buttons);
    // Taken after all three widgets are in the layout, so the dialog is fixed at its preferred
    // size and cannot be resized.
    setFixedSize(sizeHint());
}

}  // namespace tsk::gui
