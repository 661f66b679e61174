/*
 * Runs programs under test as child processes and manages the simulator they talk to. Run forks
 * and executes a binary with stdin from /dev/null and its stdout and stderr captured through
 * pipes. It reads until both pipes close or a deadline kills the child, then reports the exit
 * code. Simulator starts ccsim with a link path in a temporary folder, sends its stderr to a log
 * file, waits for the first stdout line naming the slave path, and stops it with SIGTERM on Stop
 * or on destruction. FreeUdpPortBlock and WriteSettings prepare a port range and a settings file
 * for those programs.
 */
#include "support/process_util.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace e2e {

// Expands the TSK_BIN_DIR macro, which must be defined when this file is compiled.
std::string BinDir() { return TSK_BIN_DIR; }

namespace {

// The pointers point into the strings of argv, so argv must outlive the result. The trailing null
// ends the list, as execv requires.
std::vector<char*> Argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

// Both pipes are close-on-exec, but the dup2 copies on 1 and 2 are not, so the child keeps only
// those. Exit codes are 126 when chdir fails, 127 when execv fails, and 128 plus the signal number
// when the child is killed, including by the timeout.
RunResult Run(const std::vector<std::string>& argv, int timeoutMs, const std::string& workDir) {
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal: a password prompt must not wait for the developer's keyboard
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        auto args = Argv(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result;
    // Each poll gets only the time left, so timeoutMs bounds the whole loop and not each wait. A
    // failed poll, such as an interrupted one, is retried. POLLHUP is watched so that a closed
    // pipe is read, returns 0 and counts as ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // After SIGKILL the loop stops reading, waitpid reaps the child, and exitCode becomes
            // 128 + 9.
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
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The child writes stdout into the pipe and stderr into the log file. The first line is read one
// byte at a time so nothing past the newline is consumed. Each byte may take up to 10 s; end of
// file, an error or a timeout ends the wait, and then Stop ends the child and the exception
// carries the log.
Simulator::Simulator(const TTempFolder& dir, const std::vector<std::string>& args) {
    link_ = dir.File("ttyCC");
    logFile_ = dir.File("ccsim.log");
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
    // The first line on stdout is the slave path: the simulator is ready once it is there.
    pollfd pfd{outPipe[0], POLLIN, 0};
    while (slave_.find('\n') == std::string::npos) {
        if (poll(&pfd, 1, 10000) <= 0) break;
        char c;
        if (read(outPipe[0], &c, 1) != 1) break;
        slave_ += c;
    }
    close(outPipe[0]);
    if (slave_.empty() || slave_.back() != '\n') {
        Stop();
        throw std::runtime_error("ccsim did not start: " + Log());
    }
    slave_.pop_back();
}

Simulator::~Simulator() { Stop(); }

// Returns -1 when the process was never started or was already stopped, which makes the destructor
// harmless after an explicit Stop.
int Simulator::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Simulator::Log() const {
    std::ifstream in(logFile_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Tries random starts in 20000..59999, seeded with the pid so that parallel test processes tend to
// pick different blocks. A block qualifies when every one of its ports binds on all addresses. The
// sockets are closed again, so the ports are free only at the moment they are checked. The loop
// runs until a block is found.
int FreeUdpPortBlock(int count) {
    const auto free = [](int first, int n) {
        for (int p = first; p < first + n; ++p) {
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(p));
            const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
            close(fd);
            if (!ok) return false;
        }
        return true;
    };
    std::mt19937 random(static_cast<unsigned>(getpid()));
    for (;;) {
        const int first = 20000 + static_cast<int>(random() % 40000);
        if (first + count <= 65535 && free(first, count)) return first;
    }
}

// Writes one [ports] entry with CRLF line ends, for example COM3=<path>, and returns the file
// name; the stream is flushed when out goes out of scope.
std::string WriteSettings(const TTempFolder& dir, int comNumber, const std::string& path) {
    const std::string file = dir.File("tsk550.cfg");
    std::ofstream out(file, std::ios::binary);
    out << "[ports]\r\nCOM" << comNumber << "=" << path << "\r\n";
    return file;
}

}  // namespace e2e
