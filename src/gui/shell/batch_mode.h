#pragma once
// Running a macro with nobody at the screen: every box the program shows is written to standard error as
// one line "title: text" and answered at once with its default button, and password prompts take the
// password given on the command line.
#include <QObject>
#include <map>
#include <optional>
#include <string>

#include "gui/shell/qt_user_interface.h"

class QDialog;

namespace tsk::gui {

// Answers the modal dialogs of the whole application as they are shown: a message box is logged and its
// default button pressed; a file dialog is cancelled; another dialog gets its default button, or is
// cancelled when it has none. Install it once on the application object.
class TBatchDialogs : public QObject {
    Q_OBJECT
   public:
    explicit TBatchDialogs(QObject* parent = nullptr) : QObject(parent) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    static void Answer(QDialog* dialog);
};

// Standard error belongs to the box lines: Qt's own notes (no runtime folder, what the offscreen platform
// cannot do) are dropped; its critical messages still go through.
void KeepQtNotesOffStandardError();

// The box text as the log line shows it: markup removed (rich text), tabs made blanks, and the lines,
// trimmed, joined by "; " into one.
QString BatchLogLine(const QString& title, const QString& text, bool richText = false);

// Writes one line to the batch log (standard error), and how many lines this process has written there: a
// macro step that fails without a line of its own is named by the batch run.
void WriteBatchLogLine(const QString& line);
int BatchLogLineCount();

class TBatchUserInterface : public TQtUserInterface {
   public:
    explicit TBatchUserInterface(std::optional<std::string> password) : password_(std::move(password)) {}
    ~TBatchUserInterface() override;  // overwrites the password

    // The command line's password, offered once per title and wait window: a device that refuses it would
    // otherwise ask for ever. Without one the prompt is cancelled.
    std::optional<std::string> PromptPassword(const std::string& prompt, const std::string& title) override;
    // A new password comes only from the macro line (NewParol(...)); the dialog is cancelled.
    std::optional<TPasswordChange> PromptPasswordChange(const std::string& title) override;
    void EndWait() override;
    bool Unattended() const override { return true; }
    // A log line of its own on standard error.
    void Notice(const std::string& text) override;

   private:
    std::optional<std::string> password_;
    std::map<std::string, bool> offered_;  // by prompt title, since the wait window opened
};

}  // namespace tsk::gui
