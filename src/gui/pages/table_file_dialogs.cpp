#include "gui/pages/table_file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "core/pages/table_file_dialog.h"

namespace tsk::gui {
namespace {

QString Ask(QWidget* parent, const TTableFileDialog& text, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(text.title));
    // Qt's own dialog: the same on every desktop, and one a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList patterns;
    for (const std::string& pattern : text.patterns) patterns << QString::fromStdString(pattern);
    // Qt reads the patterns from the last parentheses; the name shows without them, as it is worded.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QString::fromStdString(text.filterName) + QStringLiteral(" (") +
                         patterns.join(u' ') + u')');
    if (!text.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(text.defaultSuffix));
    if (!text.initialName.empty()) dialog.selectFile(QString::fromStdString(text.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString file = dialog.selectedFiles().first();
    // The dialog adds the default extension only when its own line edit was used; a name set
    // programmatically (or pasted) comes back bare, so add it here too.
    if (mode == QFileDialog::AcceptSave && !text.defaultSuffix.empty() &&
        QFileInfo(file).suffix().isEmpty()) {
        file += u'.' + QString::fromStdString(text.defaultSuffix);
    }
    return file;
}

}  // namespace

QString AskTableSaveFile(QWidget* parent, const QString& shortName, const std::string& serialNumber) {
    return Ask(parent, TableSaveDialog(shortName.toStdString(), serialNumber), QFileDialog::AcceptSave);
}

QString AskWorkbookSaveFile(QWidget* parent, const QString& shortName, const std::string& serialNumber) {
    return Ask(parent, WorkbookSaveDialog(shortName.toStdString(), serialNumber), QFileDialog::AcceptSave);
}

QString AskTableOpenFile(QWidget* parent, const QString& shortName) {
    return Ask(parent, TableOpenDialog(shortName.toStdString()), QFileDialog::AcceptOpen);
}

}  // namespace tsk::gui
