/*
 * Provides the shared test helpers: CP1251 text files are built and read through the core
 * converters and the byte helpers, ProcessHoldsOpen compares this process's open descriptors with
 * a resolved path, and TypeText sends one key event per character. ModalScript polls every 5 ms
 * for the active modal window and hands each new one to the next queued step, deferring the step
 * to a zero timer. Done then waits until the queue is empty and no step is still running.
 */
#include "gui_test_util.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/text/cp1251.h"

namespace guitest {

void WriteCp1251Lines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    // Every line, the last one too, ends in CR LF, so a file of two lines is "a\r\nb\r\n" after
    // conversion.
    for (const auto& line : lines) bytes += tsk::Utf8ToCp1251(line) + "\r\n";
    WriteBytes(path, bytes);
}

std::vector<std::string> ReadCp1251Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(tsk::Cp1251ToUtf8(ReadBytes(path)));
    std::string line;
    // getline splits on LF only, so the CR that the program writes is dropped by hand; a trailing
    // CR LF gives no empty last line, and a missing file gives no lines.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

bool ProcessHoldsOpen(const std::string& path) {
    std::error_code ec;
    // Resolving links here lets a symlinked path match the descriptor's target; a path that does
    // not exist gives false.
    const auto target = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        // A descriptor whose link cannot be read yields an empty path, which never equals a
        // canonical target.
        if (std::filesystem::read_symlink(fd.path(), linkError) == target) return true;
    }
    return false;
}

ModalScript::ModalScript() {
    // The timer fires only while an event loop runs, such as a modal window's own loop or Done's
    // wait.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
}

ModalScript::~ModalScript() { timer_.stop(); }

ModalScript& ModalScript::Then(std::function<void(QWidget*)> step) {
    steps_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::Box(QMessageBox::StandardButton button) {
    // A window that is not a message box still uses up this step: it is recorded as unexpected and
    // closed.
    return Then([this, button](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) {
            unexpected.push_back(window->windowTitle());
            window->close();
            return;
        }
        boxes.push_back({box->windowTitle(), box->text(), box->icon()});
        if (QAbstractButton* answer = box->button(button)) {
            answer->click();
        } else {
            unexpected.push_back(box->windowTitle() + QStringLiteral(" (no such button)"));
            box->close();
        }
    });
}

bool ModalScript::Done(int timeoutMs) {
    // running_ covers steps taken from the queue whose deferred call has not yet finished.
    return QTest::qWaitFor([this] { return steps_.empty() && running_ == 0; }, timeoutMs);
}

void ModalScript::Poll() {
    // A dialog the program keeps and shows again (the loop dialog) is a new window once it was hidden.
    if (last_ && !last_->isVisible()) last_ = nullptr;
    QWidget* window = QApplication::activeModalWidget();
    // The same window still showing is not handed to a second step.
    if (!window || window == last_.data() || !window->isVisible()) return;
    last_ = window;
    // Text of an unexpected message box is kept in boxes as well, so a failing test can show what
    // was said.
    if (steps_.empty()) {
        unexpected.push_back(window->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
        }
        window->close();
        return;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    // Run outside this timer's slot: a step that opens another modal window blocks in it, and Qt does not
    // fire a timer again while its slot runs.
    ++running_;
    // Using the window as the timer's context ties the deferred call to that window.
    QTimer::singleShot(0, window, [this, step = std::move(step), window] {
        step(window);
        --running_;
    });
}

void TypeText(QWidget* widget, const QString& text) {
    // Key_unknown with the character as text makes the widget take it as typed input whatever the
    // keyboard layout.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace guitest
