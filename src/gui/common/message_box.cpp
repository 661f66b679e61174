/*
 * Builds the program's message boxes. These are the modal error box, the OK/Cancel question with
 * Russian button texts, and a converter that turns tab-separated lines into an aligned HTML table
 * for a rich-text box. It also makes dialog push buttons that Enter does not press.
 */
#include "gui/common/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace tsk::gui {

void ShowErrorBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Error texts carry file names and device replies: never markup.
    box.setTextFormat(Qt::PlainText);
    // The box blocks every window of the program and stays above them all, so an error cannot end
    // up hidden behind the main window.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void UseRussianButtons(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Cancel, "Отмена"}};
    for (const auto& [button, text] : texts) {
        // button() returns null for buttons the box lacks, so a box with only some of these
        // buttons is handled.
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(text));
    }
}

QString TabbedTextToHtml(const QString& text) {
    // Runs of tabs count as one separator, so "a\t\tb" gives two cells.
    static const QRegularExpression tabs(QStringLiteral("\\t+"));
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const QString& line : text.split(u'\n')) {
        const QStringList cells = line.split(tabs);
        html += QStringLiteral("<tr>");
        // A line with no tab fills both columns. An empty line becomes a non-breaking space so
        // that the row keeps its height.
        if (cells.size() == 1) {
            const QString cell = line.toHtmlEscaped();
            html += QStringLiteral("<td colspan=\"2\">%1</td>")
                        .arg(cell.isEmpty() ? QStringLiteral("&nbsp;") : cell);
        } else {
            // Every cell but the last gets 16 pixels of right padding, and the last is
            // right-aligned: "Speed\t9600" puts 9600 flush right.
            for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
                html +=
                    QStringLiteral("<td style=\"padding-right: 16px\">%1</td>").arg(cells[i].toHtmlEscaped());
            }
            html += QStringLiteral("<td align=\"right\">%1</td>").arg(cells.last().toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QPushButton* NewButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without this, a button in a dialog could become the default when focused and be pressed by
    // Enter.
    button->setAutoDefault(false);
    return button;
}

bool AskOkCancel(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    UseRussianButtons(box);
    // Any result but OK, including closing the box, gives false.
    return box.exec() == QMessageBox::Ok;
}

}  // namespace tsk::gui
