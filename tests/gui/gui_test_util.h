#pragma once
// What the widget tests share: temporary folders, files in the program's encodings, the simulator on a
// pseudo-terminal, and a script that answers the modal windows a test expects.
#include <sys/types.h>

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/process_util.h"

class QWidget;

namespace guitest {

using e2e::BinDir;
using e2e::RunResult;
using e2e::Simulator;
using e2e::TTempFolder;

// Raw bytes of a file ("" when it is missing).
using e2e::ReadBytes;
using e2e::WriteBytes;
// UTF-8 lines written as the program's text files are: CP1251 with CR LF.
void WriteCp1251Lines(const std::string& path, const std::vector<std::string>& lines);
// The program's text file read back as UTF-8 lines.
std::vector<std::string> ReadCp1251Lines(const std::string& path);
bool FileExists(const std::string& path);
// True while this process holds the file (or what the link leads to) open.
bool ProcessHoldsOpen(const std::string& path);

// A program run to its end in workDir, with its output.
inline RunResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir,
                            int timeoutMs = 30000) {
    return e2e::Run(argv, timeoutMs, workDir);
}

// What a message box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the modal windows that open while it lives, one step per window, in order. A window that no
// step expects is closed and recorded, so that a test never hangs on it.
class ModalScript {
   public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The next modal window is handed to step.
    ModalScript& Then(std::function<void(QWidget*)> step);
    // The next modal window must be a message box: it is recorded in boxes and answered with button.
    ModalScript& Box(QMessageBox::StandardButton button = QMessageBox::Ok);
    // Waits until every step has run.
    bool Done(int timeoutMs = 10000);

    std::vector<SeenBox> boxes;
    std::vector<QString> unexpected;  // titles of windows no step was waiting for

   private:
    void Poll();

    QTimer timer_;
    QPointer<QWidget> last_;
    std::deque<std::function<void(QWidget*)>> steps_;
    int running_ = 0;
};

// Sends text to a widget one character at a time (QTest::keyClicks cannot send Cyrillic).
void TypeText(QWidget* widget, const QString& text);

}  // namespace guitest
