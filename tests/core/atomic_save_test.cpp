#include "core/text/atomic_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/error.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed");
    return st.st_mode & 07777;
}

// Runs the save, expects it to fail with a message naming the file and the system's reason.
void ExpectSaveFails(const std::string& path, const std::string& bytes, int err) {
    try {
        AtomicSave(path, bytes);
        ADD_FAILURE() << "no error for " << path;
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()), "Ошибка записи файла " + path + ": " + std::strerror(err));
    }
}

TEST(AtomicSaveTest, ReplacesContentAndLeavesNoTemporaryFile) {
    TTempFolder dir;
    const std::string path = dir.File("profiles.cfg");
    WriteBytes(path, std::string(100000, 'x'));
    const std::string bytes("new\0content\r\n", 13);
    AtomicSave(path, bytes);
    EXPECT_EQ(ReadBytes(path), bytes);
    AtomicSave(path, "");
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"profiles.cfg"});
}

TEST(AtomicSaveTest, NewFileGets0644AndExistingKeepsItsBits) {
    TTempFolder dir;
    const mode_t oldMask = umask(0077);  // a new file's bits must not depend on the caller's umask
    AtomicSave(dir.File("new.cfg"), "a");
    umask(oldMask);
    EXPECT_EQ(ModeOf(dir.File("new.cfg")), 0644u);

    for (mode_t mode : {0600u, 0640u, 0755u}) {
        const std::string path = dir.File("old.cfg");
        WriteBytes(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        AtomicSave(path, "new");
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReadBytes(path), "new");
    }
}

TEST(AtomicSaveTest, RelativePathSavesInCurrentFolder) {
    TTempFolder dir;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    try {
        AtomicSave("plain.cfg", "data");
    } catch (...) {
        std::filesystem::current_path(cwd);
        throw;
    }
    std::filesystem::current_path(cwd);
    EXPECT_EQ(ReadBytes(dir.File("plain.cfg")), "data");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"plain.cfg"});
}

TEST(AtomicSaveTest, MissingFolderFails) {
    TTempFolder dir;
    ExpectSaveFails(dir.File("absent/file.cfg"), "data", ENOENT);
    EXPECT_TRUE(dir.Names().empty());
}

// The rename is the last step that can fail: the temporary file must not outlive it.
TEST(AtomicSaveTest, FailedRenameRemovesTemporaryFileAndKeepsTarget) {
    TTempFolder dir;
    const std::string path = dir.File("target");
    std::filesystem::create_directory(path);
    WriteBytes(path + "/inside", "keep");
    ExpectSaveFails(path, "data", EISDIR);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"target"});
    EXPECT_EQ(ReadBytes(path + "/inside"), "keep");
}

// A disk that fills up mid-write, simulated by the file size limit.
TEST(AtomicSaveTest, FailedWriteKeepsOldContent) {
    TTempFolder dir;
    const std::string path = dir.File("list.snlst");
    WriteBytes(path, "old content");

    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        AtomicSave(path, std::string(100000, 'y'));
    } catch (const TError& e) {
        error = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, "Ошибка записи файла " + path + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"list.snlst"});
}

// The error text of a save made without root's rights, which would ignore folder permissions: as root the
// save runs in a child process switched to the unprivileged user.
std::string SaveErrorWithoutRoot(const std::string& path, const std::string& bytes) {
    auto attempt = [&]() -> std::string {
        try {
            AtomicSave(path, bytes);
            return "saved";
        } catch (const TError& e) {
            return e.what();
        }
    };
    if (geteuid() != 0) return attempt();
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string text = setgid(65534) == 0 && setuid(65534) == 0 ? attempt() : "setuid failed";
        const ssize_t n = write(fds[1], text.data(), text.size());
        _exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

TEST(AtomicSaveTest, ReadOnlyFolderFails) {
    TTempFolder dir;
    const std::string path = dir.File("ro.cfg");
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const std::string error = SaveErrorWithoutRoot(path, "new");
    chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(error, "Ошибка записи файла " + path + ": " + std::strerror(EACCES));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"ro.cfg"});
}

// A save killed between writing its temporary file and the rename leaves a full-size hidden copy; the next
// save in that folder removes it, but never the file of a save still in progress, nor anything not ours.
TEST(AtomicSaveTest, NextSaveRemovesWhatAKilledSaveLeft) {
    TTempFolder dir;
    const std::string stale = dir.File(".tsk550-save-Ab12cD");
    const std::string inProgress = dir.File(".tsk550-save-Zz9yX8");
    const std::string young = dir.File(".tsk550-save-q1w2e3");
    const std::string notOurs = dir.File(".tsk550-save-other");
    const std::string notOursEither = dir.File(".tsk550-save-Ab12cD.bak");
    for (const std::string& path : {stale, inProgress, young, notOurs, notOursEither}) {
        WriteBytes(path, std::string(100000, 'c'));
    }
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const std::string& path : {stale, inProgress, notOurs, notOursEither}) {
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), hourAgo, 0), 0);
    }
    // A save in progress holds its file locked.
    const int held = open(inProgress.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    AtomicSave(dir.File("config.txt"), "new");
    close(held);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"config.txt", ".tsk550-save-Zz9yX8", ".tsk550-save-q1w2e3",
                                                  ".tsk550-save-other", ".tsk550-save-Ab12cD.bak"}));
    EXPECT_EQ(ReadBytes(dir.File("config.txt")), "new");
}

}  // namespace
}  // namespace tsk
