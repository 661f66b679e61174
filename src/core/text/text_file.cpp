#include "core/text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "core/error.h"
#include "core/text/atomic_save.h"
#include "core/text/cp1251.h"

namespace tsk {
namespace {

class TFd {
   public:
    explicit TFd(int fd) : m_fd(fd) {}
    ~TFd() {
        if (m_fd >= 0) close(m_fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return m_fd; }

   private:
    int m_fd;
};

[[noreturn]] void ThrowReadError(const std::string& path, int err) {
    throw TError("Ошибка чтения файла " + path + ": " + std::generic_category().message(err));
}

// Opens a file for reading; -1 with errno set when it cannot be opened. A FIFO, a device or a folder in
// the file's place is refused: opening a FIFO would wait for a writer for ever, so the open does not block
// and what it opened is checked before anything is read.
int OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw TError(path + " не является файлом");
    }
    return fd;
}

// Splits the byte stream into lines as it arrives, so a damaged file is rejected before it fills memory.
class TLineSplitter {
   public:
    explicit TLineSplitter(const std::string& path) : m_path(path) {}

    // CR LF, LF and CR alone each end a line; a CR LF split between two chunks is still one line end.
    void Feed(std::string_view chunk) {
        if (std::memchr(chunk.data(), 0, chunk.size()))
            throw TError("Файл " + m_path + " не является текстовым");
        while (!chunk.empty()) {
            if (m_afterCr && chunk.front() == '\n') chunk.remove_prefix(1);
            m_afterCr = false;
            const size_t end = chunk.find_first_of("\r\n");
            m_pending.append(chunk.substr(0, end));
            if (end == std::string_view::npos) {
                if (m_pending.size() > kMaxTextLineBytes) ThrowTooLong();
                return;
            }
            m_afterCr = chunk[end] == '\r';
            EndLine();
            chunk.remove_prefix(end + 1);
        }
    }

    std::vector<std::string> Finish() {
        // A final line end does not start another line.
        if (!m_pending.empty()) EndLine();
        return std::move(m_lines);
    }

   private:
    void EndLine() {
        if (m_pending.size() > kMaxTextLineBytes) ThrowTooLong();
        m_lines.push_back(Cp1251ToUtf8(m_pending));
        m_pending.clear();
    }
    [[noreturn]] void ThrowTooLong() const { throw TError("Слишком длинная строка в файле " + m_path); }

    const std::string& m_path;
    std::string m_pending;
    bool m_afterCr = false;
    std::vector<std::string> m_lines;
};

}  // namespace

std::optional<std::vector<std::string>> ReadTextFileLinesIfExists(const std::string& path) {
    TFd fd(OpenRegularFile(path));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        ThrowReadError(path, errno);
    }
    TLineSplitter splitter(path);
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd.Get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowReadError(path, errno);
        }
        splitter.Feed(std::string_view(buf, static_cast<size_t>(n)));
    }
    return splitter.Finish();
}

std::optional<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
    TFd fd(OpenRegularFile(path));
    if (fd.Get() < 0) {
        if (errno == ENOENT) throw TError("Файл не найден: " + path);
        ThrowReadError(path, errno);
    }
    std::string bytes;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd.Get(), buf, sizeof buf);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowReadError(path, errno);
        }
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) return std::nullopt;
        bytes.append(buf, static_cast<size_t>(n));
    }
}

std::vector<std::string> ReadTextFileLines(const std::string& path) {
    auto lines = ReadTextFileLinesIfExists(path);
    if (!lines) throw TError("Файл не найден: " + path);
    return std::move(*lines);
}

void WriteTextFileLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += Utf8ToCp1251(line);
        bytes += "\r\n";
    }
    AtomicSave(path, bytes);
}

}  // namespace tsk
