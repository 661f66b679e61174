#include "core/secret.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "core/error.h"

namespace tsk {
namespace {

// A password is a short line; more than this is not a password file.
constexpr size_t kMaxPasswordFileBytes = 4096;

}  // namespace

void HoldSecret() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

void Wipe(std::string& text) {
    // The whole buffer, not only the current length: shorter texts may have stood there before.
    text.resize(text.capacity());
    explicit_bzero(text.data(), text.size());
    text.clear();
}

void WipeArgument(char* argument) {
    if (argument != nullptr) explicit_bzero(argument, std::strlen(argument));
}

std::string ReadPasswordFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw TError("Ошибка чтения файла пароля " + path + ": " + std::generic_category().message(errno));
    }
    std::string bytes(kMaxPasswordFileBytes, '\0');
    size_t held = 0;
    int err = 0;
    while (held < bytes.size() && bytes.find_first_of("\r\n") >= held) {
        const ssize_t n = read(fd, bytes.data() + held, bytes.size() - held);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        held += static_cast<size_t>(n);
    }
    close(fd);
    const size_t end = std::min(bytes.find_first_of("\r\n"), held);
    std::string password = bytes.substr(0, end);
    const bool whole = end < held || held < bytes.size();
    Wipe(bytes);
    if (err != 0) {
        Wipe(password);
        throw TError("Ошибка чтения файла пароля " + path + ": " + std::generic_category().message(err));
    }
    if (password.empty() || !whole) {
        Wipe(password);
        throw TError("В файле пароля " + path + " нет пароля");
    }
    return password;
}

std::optional<std::string> TakeEnvironmentPassword() {
    char* value = std::getenv(kPasswordVariable);
    if (value == nullptr) return std::nullopt;
    std::string password(value);
    // The variable's text stays in the process's environment block until overwritten.
    explicit_bzero(value, std::strlen(value));
    unsetenv(kPasswordVariable);
    return password;
}

}  // namespace tsk
