#include "ccsim/pty_line.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ostream>

#include "ccsim/line_timing.h"
#include "ccsim/responder.h"
#include "ccsim/sim_time.h"
#include "ccsim/stop_source.h"
#include "core/connection/serial_baud.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

// Shortest silence that ends a frame, however fast the line.
constexpr int64_t kMinSilenceNs = 20 * kNsPerMs;
// While nobody holds the slave open, look again this often instead of spinning on the hang-up.
constexpr int kIdleRetryMs = 50;
// A client that reads nothing for this long loses the rest of what we send.

// Waits up to timeoutMs for the stop request; true when it came.
bool WaitForStop(const StopSource& stop, int timeoutMs) {
    pollfd fd{stop.Fd(), POLLIN, 0};
    return poll(&fd, 1, timeoutMs) > 0 || stop.Requested();
}

}  // namespace

PtyLine::PtyLine(PtyLineOptions options)
    : options_(std::move(options)), pty_(options_.linkPath), collector_(options_.log) {}

PtyLine::~PtyLine() = default;

int64_t PtyLine::CharacterTimeNs() const {
    // The master reports the slave's settings: the client's rate and stop bits. The pty driver forces
    // 8 data bits and clears PARENB, so a parity bit has to be asked for on our command line.
    termios settings{};
    if (tcgetattr(pty_.Master(), &settings) != 0) {
        settings = {};
        settings.c_cflag = CS8;
    }
    if (options_.parityBit) settings.c_cflag |= PARENB;
    // LineBaud also knows rates set outside the fixed B-constants.
    const uint32_t baud = options_.baud ? *options_.baud : tsk::LineBaud(pty_.Master());
    return ccsim::CharacterTimeNs(baud, BitsPerCharacter(settings));
}

int64_t PtyLine::SilenceNs() const { return std::max(kMinSilenceNs, 4 * CharacterTimeNs()); }

void PtyLine::Run(Responder* responder, const StopSource& stop) {
    while (!stop.Requested()) {
        const int timeoutMs = collector_.PollTimeoutMs(SilenceNs(), NowNs());
        pollfd fds[2] = {{pty_.Master(), POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        if (fds[1].revents != 0) break;
        if (ready == 0) continue;  // silence: the deadline is checked above

        if (fds[0].revents & POLLIN) {
            uint8_t chunk[FrameCollector::kMaxBytes];
            const ssize_t got = read(pty_.Master(), chunk, sizeof chunk);
            if (got > 0) {
                OnBytes(chunk, static_cast<size_t>(got), NowNs(), responder, stop);
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        // Hang-up or EIO: no one holds the slave open. Wait for the client to come back without spinning.
        if (WaitForStop(stop, kIdleRetryMs)) break;
    }
}

void PtyLine::OnBytes(const uint8_t* bytes, size_t n, int64_t nowNs, Responder* responder,
                      const StopSource& stop) {
    if (options_.loopback) {
        WriteAll(bytes, n, stop);
        return;
    }
    if (options_.echoLine) WriteAll(bytes, n, stop);

    const auto request = collector_.Add(bytes, n, nowNs);
    if (!request || !responder) return;
    const auto tx = responder->Respond(request->data(), request->size());
    if (tx) Send(*tx, collector_.FirstByteNs(), request->size(), stop);
}

void PtyLine::Send(const Transmission& tx, int64_t requestStartNs, size_t requestBytes,
                   const StopSource& stop) {
    const int64_t charNs = CharacterTimeNs();
    // The reply starts when the request's last byte would have arrived on a real line; each byte is handed
    // over when its stop bit would have ended.
    int64_t at = requestStartNs + static_cast<int64_t>(requestBytes) * charNs + tx.delayMs * kNsPerMs;
    for (size_t k = 0; k < tx.pieces.size(); ++k) {
        const std::vector<uint8_t>& piece = tx.pieces[k];
        if (k > 0) at += tx.gapMs * kNsPerMs;
        if (charNs == 0) {
            if (!SleepUntil(at, stop)) return;
            WriteAll(piece.data(), piece.size(), stop);
            continue;
        }
        for (const uint8_t byte : piece) {
            at += charNs;
            if (!SleepUntil(at, stop)) return;
            WriteAll(&byte, 1, stop);
        }
    }
}

void PtyLine::WriteAll(const uint8_t* bytes, size_t n, const StopSource& stop) {
    const size_t left = pty_.WriteAll(bytes, n, stop.Fd());
    if (left != 0 && options_.log) *options_.log << "   line blocked: " << left << " bytes not sent\n";
}

}  // namespace ccsim
