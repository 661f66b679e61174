/*
 * Turns batch mode output into lines on standard error. Every line goes through WriteLine, which
 * counts it, and BatchLogLine turns a title and a text into one line. TBatchDialogs watches Show
 * events and queues Answer for each modal top-level dialog, to run once that dialog's own event
 * loop is going. Answer logs the dialog, then presses a button or cancels it. TBatchUserInterface
 * answers a password prompt from the stored password at most once per title until the wait windows
 * are gone, and logs the other prompts instead of asking.
 */
#include "gui/shell/batch_mode.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>
#include <cstdio>

#include "core/secret.h"

namespace tsk::gui {
namespace {

// Lines written so far: a step that failed without one is told by the batch run itself.
int linesWritten = 0;

void WriteLine(const QString& line) {
    ++linesWritten;
    const QByteArray bytes = line.toUtf8() + '\n';
    // Flushed at once, so each line is out before the program goes on to its next step.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

int BatchLogLineCount() { return linesWritten; }

void WriteBatchLogLine(const QString& line) { WriteLine(line); }

void KeepQtNotesOffStandardError() {
    // Replaces Qt's message handler for the whole process. Debug, info and warning messages are
    // dropped; critical and fatal ones become "Qt: " lines and count like box lines.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) WriteLine(QStringLiteral("Qt: ") + message);
    });
}

// Title "T" with text "a\tb\n\n c " gives the lines "a b", "" and "c". The empty one is dropped,
// so the result is "T: a b; c".
QString BatchLogLine(const QString& title, const QString& text, bool richText) {
    QString plain = text;
    if (richText) {
        // A table's cells would come out one per line: keep each row's cells together on its line.
        static const QRegularExpression cellBreak(QStringLiteral("</td>\\s*<td[^>]*>"));
        plain.replace(cellBreak, QStringLiteral(" "));
        plain = QTextDocumentFragment::fromHtml(plain).toPlainText();
    }
    QStringList parts;
    for (QString line : plain.split(u'\n')) {
        line.replace(u'\t', u' ');
        line = line.trimmed();
        if (!line.isEmpty()) parts << line;
    }
    return title + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

bool TBatchDialogs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && (dialog->isModal() || dialog->windowModality() != Qt::NonModal)) {
            // Answered once its own event loop runs: closing it from inside show() would leave exec()
            // waiting.
            QPointer<QDialog> guarded(dialog);
            // The call is bound to the dialog and rechecks the QPointer and visibility, so a
            // dialog deleted or closed before the queued call runs is skipped.
            QTimer::singleShot(0, dialog, [guarded] {
                if (guarded && guarded->isVisible()) Answer(guarded);
            });
        }
    }
    // The event is never consumed, so the dialog still shows normally.
    return QObject::eventFilter(watched, event);
}

void TBatchDialogs::Answer(QDialog* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        QString text = box->text();
        if (!box->informativeText().isEmpty()) text += u'\n' + box->informativeText();
        // As the box itself decides: a plain error text may well hold a "<".
        const bool rich = box->textFormat() == Qt::RichText ||
                          (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(box->text()));
        WriteLine(BatchLogLine(box->windowTitle(), text, rich));
        // Button choice runs default, then escape, then the first button. A box with no buttons at
        // all is accepted.
        QAbstractButton* button = box->defaultButton();
        if (!button) button = box->escapeButton();
        if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
        if (button) {
            button->click();
        } else {
            box->accept();
        }
        return;
    }
    if (qobject_cast<QFileDialog*>(dialog)) {
        WriteLine(BatchLogLine(
            dialog->windowTitle(),
            QStringLiteral("выбор файла отменён: в пакетном режиме имя файла задаёт макрокоманда")));
        // Rejecting makes the caller see a cancelled file choice.
        dialog->reject();
        return;
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // Only an enabled default push button is pressed, and its text loses the & mnemonic marks,
        // so "&OK" is logged as "OK".
        if (button->isDefault() && button->isEnabled()) {
            WriteLine(BatchLogLine(dialog->windowTitle(), button->text().remove(u'&')));
            button->click();
            return;
        }
    }
    WriteLine(BatchLogLine(dialog->windowTitle(), QStringLiteral("отменено")));
    dialog->reject();
}

TBatchUserInterface::~TBatchUserInterface() {
    if (password_) Wipe(*password_);
}

std::optional<std::string> TBatchUserInterface::PromptPassword(const std::string& prompt,
                                                               const std::string& title) {
    // operator[] adds a false entry for a new title. So the first prompt of each title gets the
    // password, and a repeat of the same title is refused as not accepted.
    bool& offered = offered_[title];
    if (!password_ || offered) {
        WriteLine(BatchLogLine(
            QString::fromStdString(title),
            QString::fromStdString(prompt) +
                (password_
                     ? QStringLiteral(": пароль не принят")
                     : QStringLiteral(": пароль не задан (--password-file, TSK550_PASSWORD, --password)"))));
        return std::nullopt;
    }
    offered = true;
    return password_;
}

std::optional<TPasswordChange> TBatchUserInterface::PromptPasswordChange(const std::string& title) {
    WriteLine(BatchLogLine(QString::fromStdString(title),
                           QStringLiteral("новый пароль задаётся аргументом команды NewParol")));
    return std::nullopt;
}

void TBatchUserInterface::Notice(const std::string& text) { WriteLine(QString::fromStdString(text)); }

void TBatchUserInterface::EndWait() {
    TQtUserInterface::EndWait();
    // Once HasWaitWindow reports no wait window, the offers are forgotten, so the next operation
    // may offer the password again for each title.
    if (!HasWaitWindow()) offered_.clear();
}

}  // namespace tsk::gui
