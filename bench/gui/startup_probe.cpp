/*
 * Starts the desktop program in a child with the offscreen platform and Qt's painting log switched
 * on, reads its standard error line by line, and times from just before the fork to the first line
 * reporting the main window flushed to screen. At that moment it reads the child's current and
 * peak resident memory from /proc, then kills the child. If the deadline passes or the child
 * closes its error stream first, it throws, quoting whatever non-painting output the program
 * wrote.
 */
#include "startup_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/error.h"

// This process's environment, copied for the child.
extern char** environ;

namespace tsk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPaintingCategory = "qt.widgets.painting";

// The environment of this process with the offscreen platform and the painting log switched on.
std::vector<std::string> ChildEnvironment(const std::string& folder) {
    // The message pattern puts the category first on each line, which the category test in
    // MeasureStartup depends on.
    const std::vector<std::string> overrides = {
        "QT_QPA_PLATFORM=offscreen",
        std::string("QT_LOGGING_RULES=") + kPaintingCategory + "=true",
        "QT_MESSAGE_PATTERN=%{category}: %{message}",
        "XDG_RUNTIME_DIR=" + folder,
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& o : overrides) {
            // Compares the name through its '=': "XDG_RUNTIME_DIR=" drops an inherited
            // XDG_RUNTIME_DIR entry but not XDG_RUNTIME_DIR_OLD.
            if (entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
        }
        if (!replaced) env.push_back(entry);
    }
    // Overrides go after the filtered inherited entries.
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// The pointers point into texts, so texts must outlive them and stay unchanged; the trailing null
// ends the list as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// A "VmRSS:" style line of /proc/PID/status, in kB; 0 when it is not there.
long StatusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // strtol skips the spaces after the key and stops at " kB": "VmRSS:    51234 kB" gives
        // 51234.
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    }
    return 0;
}

// The repaint manager's line for the whole window going to the screen:
// "Flushing QRegion(0,0 800x600) of tsk::gui::TMainForm(0x..., name="MainForm")".
bool IsMainWindowFlush(const std::string& line) {
    return line.find("Flushing QRegion") != std::string::npos &&
           line.find("name=\"MainForm\"") != std::string::npos;
}

}  // namespace

TStartupFigure MeasureStartup(const std::string& program, const std::string& folder, int timeoutMs) {
    std::vector<std::string> args = {program, "--config", folder + "/tsk550.cfg"};
    std::vector<std::string> env = ChildEnvironment(folder);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    int err[2];
    // Close-on-exec keeps the original pipe ends out of the program; the copy made by dup2 onto
    // descriptor 2 lacks the flag, so stderr survives exec.
    if (pipe2(err, O_CLOEXEC) != 0) throw TError("pipe");

    // Taken before fork, so the figure includes fork and exec.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw TError("fork");
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        // Only standard error is read, where Qt writes its log messages.
        dup2(err[1], 2);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Without closing the write end here, read would never return 0 after the child exits.
    close(err[1]);

    TStartupFigure figure;
    bool seen = false;
    std::string pending;  // an incomplete last line
    std::string other;    // what the program wrote besides the painting log, for the failure report
    pollfd pfd{err[0], POLLIN, 0};
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (!seen) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Waits at most the time left; a timeout or a poll error ends the loop with seen still
        // false.
        if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0) break;
        char buf[8192];
        const ssize_t n = read(err[0], buf, sizeof buf);
        if (n <= 0) break;  // the program ended
        pending.append(buf, static_cast<size_t>(n));
        size_t from = 0;
        // Whole lines only; from moves past each newline, and scanning stops at the first flush
        // line.
        for (size_t eol; !seen && (eol = pending.find('\n', from)) != std::string::npos; from = eol + 1) {
            const std::string line = pending.substr(from, eol - from);
            if (IsMainWindowFlush(line)) {
                figure.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // Memory is read while the child still runs, just after its first frame.
                figure.rssKb = StatusKb(pid, "VmRSS:");
                figure.peakKb = StatusKb(pid, "VmHWM:");
                seen = true;
            } else if (line.compare(0, std::strlen(kPaintingCategory), kPaintingCategory) != 0) {
                other += line + "\n";
            }
        }
        // An incomplete last line stays for the next read.
        pending.erase(0, from);
    }
    // Killed whether or not the window appeared, then reaped by waitpid.
    kill(pid, SIGKILL);
    close(err[0]);
    waitpid(pid, nullptr, 0);
    if (!seen) {
        throw TError(program + " showed no window within " + std::to_string(timeoutMs) + " ms" +
                     (other.empty() ? std::string() : ":\n" + other));
    }
    return figure;
}

}  // namespace tsk::bench
