#include "core/text/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "core/error.h"

namespace tsk {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void ThrowWriteError(const std::string& path, int err) {
    throw TError("Ошибка записи файла " + path + ": " + std::generic_category().message(err));
}

constexpr std::string_view kTempPrefix = ".tsk550-save-";
// mkostemp's six characters.
constexpr size_t kTempSuffixLength = 6;
// A temporary file this old, that no save holds locked, was left by a save that was killed.
constexpr time_t kStaleAfterSeconds = 60;

bool IsOurTempName(std::string_view name) {
    if (!name.starts_with(kTempPrefix) || name.size() != kTempPrefix.size() + kTempSuffixLength) return false;
    for (const char c : name.substr(kTempPrefix.size())) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// Removes the temporary files that killed saves left in the folder: ours by name and owner, regular files,
// old, and locked by no save in progress (a save holds its file locked from creation to rename).
void RemoveStaleTempFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!IsOurTempName(entry->d_name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            now - st.st_mtime >= kStaleAfterSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlink(path.c_str());
        }
        close(fd);
    }
    closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

void AtomicSave(const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    RemoveStaleTempFiles(folder);
    std::string tempPath = folder + "/" + std::string(kTempPrefix) + std::string(kTempSuffixLength, 'X');
    const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) ThrowWriteError(path, errno);
    // Held until the file is closed: tells a save in progress from a stale file.
    flock(fd, LOCK_EX);

    struct stat old {};
    const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644;

    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tempPath.c_str());
        ThrowWriteError(path, err);
    }

    // Makes the rename itself durable. The new content is already in place by now, so a folder that
    // cannot be synced (some file systems refuse) is not reported as a failed save.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

}  // namespace tsk

namespace tsk {

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

}  // namespace tsk
