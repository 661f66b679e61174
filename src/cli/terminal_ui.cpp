#include "cli/terminal_ui.h"

#include <csignal>
#include <cstdio>

namespace tsk::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

TTerminalUi::TTerminalUi() {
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

}  // namespace tsk::cli
