/*
 * Turns a parameter text or a settings record into an open serial line, with the timing derived
 * from those settings. Open maps the COM number to a device through ComDevicePath and opens the
 * line. After a successful open it computes the time limits and the whole-reply end, which every
 * later Write and Read hands to the line. When the echo check is on, Write reads its own bytes
 * back through Read. TComWithEcho supplies defaults with that check on and rejects any handshake.
 */
#include "core/connection/com.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/connection/com_names.h"
#include "core/error.h"

namespace tsk {

TCom::TCom(std::string_view params, const SerialSettings& defaults)
    : settings_(ParseSerialSettings(params, defaults)) {}

TCom::TCom(const SerialSettings& settings) : settings_(settings) {}

TCom::~TCom() { TCom::Close(); }

// Calling this on an open port only purges it, and the time limits computed at the first open stay
// in force.
int TCom::Open() {
    if (line_.IsOpen()) {
        line_.Purge();
        return 0;
    }
    const std::string path = ComDevicePath(settings_.portNumber);
    // An empty path means no device is mapped to the number. Close runs before the throw so that
    // the port is left closed.
    if (path.empty() || !line_.Open(path, settings_)) {
        Close();
        throw TError(
            PortOpenErrorText(settings_.portNumber, path, line_.LastOpenFailure(), line_.LastOpenErrno()));
    }
    // The limits depend on the settings and on RxFifoFactor, so they are only computed once the
    // line is open.
    timeouts_ = ComputeSerialTimeouts(settings_, RxFifoFactor());
    wholeReplyEnd_ = ComputeWholeReplyEnd(settings_, timeouts_);
    return 0;
}

void TCom::Close() { line_.Close(); }

int TCom::Write(const uint8_t* buf, int len) {
    if (!line_.IsOpen()) return 0;
    const int written = line_.Write(buf, len, timeouts_);
    if (settings_.echoCheck == 0 || written < len) return written;
    // Read the echo back, which also takes it out of the way of the reply.
    std::array<uint8_t, 256> echo;
    for (int done = 0; done < len;) {
        // The echo is compared in slices of at most 256 bytes; for example, len 600 is checked as
        // 256, 256 and 88.
        const int chunk = std::min(len - done, static_cast<int>(echo.size()));
        // A timeout of 0 keeps the configured limits. A short echo or a mismatch yields 0 even
        // though the bytes went out.
        if (Read(echo.data(), chunk, 0) != chunk) return 0;
        if (std::memcmp(echo.data(), buf + done, static_cast<size_t>(chunk)) != 0) return 0;
        done += chunk;
    }
    return written;
}

int TCom::Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end) {
    if (!line_.IsOpen()) return 0;
    return line_.Read(buf, max, timeouts_, timeoutMs, end, wholeReplyEnd_);
}

void TCom::Purge() { line_.Purge(); }

bool TCom::SameSettings(const TPort& other) const {
    // Any TCom subclass with equal settings matches, because Kind is not compared here.
    const auto* com = dynamic_cast<const TCom*>(&other);
    return com != nullptr && com->settings_ == settings_;
}

SerialSettings TComWithEcho::Defaults() {
    return SerialSettings{1, 9600, kParityNone, kHandshakeNone, 1, 0, 0, 1};
}

TComWithEcho::TComWithEcho(std::string_view params) : TCom(params, Defaults()) {
    // The handshake is checked after parsing, so parameters that set one are rejected.
    if (settings_.handshake != kHandshakeNone) throw TError(kSerialSettingsErrorText);
}

}  // namespace tsk
