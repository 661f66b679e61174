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

std::string BinDir() { return TSK_BIN_DIR; }

namespace {

std::vector<char*> Argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

TempDir::TempDir() {
    char pattern[] = "/tmp/tsk550-gui-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void WriteCp1251Lines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += tsk::Utf8ToCp1251(line) + "\r\n";
    WriteBytes(path, bytes);
}

std::vector<std::string> ReadCp1251Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(tsk::Cp1251ToUtf8(ReadBytes(path)));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

bool ProcessHoldsOpen(const std::string& path) {
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError) == target) return true;
    }
    return false;
}

Simulator::Simulator(const TempDir& dir, const std::vector<std::string>& args) {
    link_ = dir.file("ttyCC");
    logFile_ = dir.file("ccsim.log");
    int outPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argv = {BinDir() + "/ccsim", "--link", link_};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(outPipe[1], 1);
        const int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 2);
        auto a = Argv(argv);
        execv(a[0], a.data());
        _exit(127);
    }
    close(outPipe[1]);
    // The first line on standard output is the terminal's path: the simulator is ready once it is there.
    std::string first;
    pollfd pfd{outPipe[0], POLLIN, 0};
    while (first.find('\n') == std::string::npos) {
        if (poll(&pfd, 1, 10000) <= 0) break;
        char c;
        if (read(outPipe[0], &c, 1) != 1) break;
        first += c;
    }
    close(outPipe[0]);
    if (first.empty() || first.back() != '\n') {
        Stop();
        throw std::runtime_error("ccsim did not start: " + Log());
    }
}

Simulator::~Simulator() { Stop(); }

void Simulator::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string Simulator::Log() const { return ReadBytes(logFile_); }

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir, int timeoutMs) {
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        auto args = Argv(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ModalScript::ModalScript() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
}

ModalScript::~ModalScript() { timer_.stop(); }

ModalScript& ModalScript::Then(std::function<void(QWidget*)> step) {
    steps_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::Box(QMessageBox::StandardButton button) {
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
    return QTest::qWaitFor([this] { return steps_.empty() && running_ == 0; }, timeoutMs);
}

void ModalScript::Poll() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || window == last_.data() || !window->isVisible()) return;
    last_ = window;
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
    QTimer::singleShot(0, window, [this, step = std::move(step), window] {
        step(window);
        --running_;
    });
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace guitest
