/*
 * Implements the terminal user interface. A signal handler sets a flag that both CheckAbort and
 * the hidden-line reader poll, and warnings and messages go to stderr. Password prompts use a
 * preset answer once and otherwise read the controlling terminal with echo off. The preset
 * password and the password change are each handed out at most once and then cleared, and
 * WipePasswords overwrites whichever was never asked for.
 */
#include "cli/terminal_ui.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "core/secret.h"

namespace tsk::cli {
namespace {

// Written only by the signal handler; volatile sig_atomic_t keeps the handler's write and the
// reads elsewhere well defined.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Reads one line from the controlling terminal with the echo off; nullopt without a terminal or on EOF.
std::optional<std::string> ReadHidden(const std::string& prompt) {
    HoldSecret();
    // Opening /dev/tty rather than stdin lets the prompt work while stdin or stdout is redirected;
    // with no controlling terminal the open fails and the answer is nullopt.
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios saved{};
    const bool isTerminal = tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH discards typed-ahead input, so keys pressed before the prompt do not end up in
        // the password.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    if (write(fd, prompt.data(), prompt.size()) < 0) {
        // The prompt is a courtesy; the answer is what matters.
    }
    std::string line;
    char c = 0;
    bool gotLine = false;
    while (!g_interrupted && read(fd, &c, 1) == 1) {
        if (c == '\n') {
            gotLine = true;
            break;
        }
        if (c != '\r') line += c;
    }
    // The saved settings are restored on every path that changed them, including a read ended by
    // Ctrl+C.
    if (isTerminal) tcsetattr(fd, TCSAFLUSH, &saved);
    if (write(fd, "\n", 1) < 0) {
    }
    close(fd);
    // A line cut short by EOF or Ctrl+C is not an answer; whatever was typed is overwritten before
    // it is dropped.
    if (!gotLine) {
        Wipe(line);
        return std::nullopt;
    }
    return line;
}

}  // namespace

TTerminalUi::TTerminalUi() {
    // sa_flags stays zero, with no SA_RESTART, so the signal interrupts a blocking read on the
    // terminal and the reader's loop ends.
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool TTerminalUi::CheckAbort() { return g_interrupted != 0; }

void TTerminalUi::ShowWarning(const std::string& text) { std::fprintf(stderr, "Ошибка: %s\n", text.c_str()); }

void TTerminalUi::ShowMessage(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

void TTerminalUi::Notice(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

std::optional<std::string> TTerminalUi::PromptPassword(const std::string& prompt, const std::string& title) {
    if (presetPassword_) {
        // Moved out and reset so the preset answers only the first prompt; any later prompt, for
        // example after a wrong password, reads the terminal.
        std::optional<std::string> answer = std::move(presetPassword_);
        presetPassword_.reset();
        return answer;
    }
    return ReadHidden(title + ". " + prompt + ": ");
}

void TTerminalUi::WipePasswords() {
    if (presetPassword_) Wipe(*presetPassword_);
    if (passwordChange_) Wipe(passwordChange_->password);
}

std::optional<TPasswordChange> TTerminalUi::PromptPasswordChange(const std::string& /*title*/) {
    std::optional<TPasswordChange> answer = std::move(passwordChange_);
    passwordChange_.reset();
    return answer;
}

}  // namespace tsk::cli
