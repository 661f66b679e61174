#include "core/connection/serial_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "core/connection/serial_baud.h"
#include "core/error.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

using Clock = std::chrono::steady_clock;

// Data and deadlines end a wait at once; the step only sets how often the cancel flag (and with it the
// window's events) is looked at. 10 ms keeps a cancel far inside 100 ms and a waiting window near idle.
constexpr auto kStep = std::chrono::milliseconds(10);
constexpr int64_t kWriteMultiplierMs = 1;

std::chrono::milliseconds Ms(uint64_t ms) { return std::chrono::milliseconds(static_cast<int64_t>(ms)); }

speed_t StandardSpeed(uint32_t baud) {
    struct Rate {
        uint32_t baud;
        speed_t code;
    };
    static constexpr Rate kRates[] = {
        {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
        {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    for (const Rate& r : kRates) {
        if (r.baud == baud) return r.code;
    }
    return B0;
}

// Devices without modem lines (pseudo-terminals, some adapters) refuse these with ENOTTY or EINVAL;
// the line then simply has no DTR/RTS to drive, which is no reason to fail.
void SetModemLines(int fd, int bits, bool on) { ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits); }

// Waits for events on fd for at most one step, less when the deadline is nearer. Data wakes it at once.
short WaitStep(int fd, short events, Clock::time_point deadline) {
    const auto left = std::clamp<Clock::duration>(deadline - Clock::now(), Clock::duration::zero(), kStep);
    const timespec ts{0,
                      static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count())};
    pollfd p{fd, events, 0};
    return ppoll(&p, 1, &ts, nullptr) > 0 ? p.revents : 0;
}

bool HungUp(short revents, short wanted) {
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (revents & wanted) == 0;
}

// Slave sides of Unix 98 pseudo-terminals: majors 136 to 143.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

}  // namespace

TSerialLine::TSerialLine() = default;
TSerialLine::~TSerialLine() { Close(); }

bool TSerialLine::Open(const std::string& path, const SerialSettings& settings) {
    Close();
    const auto fail = [this](SerialOpenFailure failure, int error) {
        Close();
        failure_ = failure;
        failureErrno_ = error;
        return false;
    };
    failure_ = SerialOpenFailure::None;
    failureErrno_ = 0;
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        switch (error) {
            case ENOENT:
            case ENXIO:
            case ENODEV: return fail(SerialOpenFailure::NoDevice, error);
            case EACCES:
            case EPERM: return fail(SerialOpenFailure::NoPermission, error);
            case EBUSY: return fail(SerialOpenFailure::Busy, error);
            default: return fail(SerialOpenFailure::Other, error);
        }
    }
    if (!isatty(fd_)) return fail(SerialOpenFailure::NotSerial, ENOTTY);
    // TIOCEXCL keeps other programs out, but not one running as root; the advisory lock does.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return fail(SerialOpenFailure::Busy, errno);
    exclusive_ = ioctl(fd_, TIOCEXCL) == 0;
    SaveLineState();
    if (!Configure(settings)) return fail(SerialOpenFailure::SettingsRefused, errno);
    return true;
}

bool TSerialLine::Configure(const SerialSettings& s) {
    if (s.baudRate == 0) return false;  // B0 would mean "hang up"
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    cfmakeraw(&t);
    // Parity is generated and sent, but bytes are delivered as received: the frame check catches them.
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    if (s.parity != kParityNone) t.c_cflag |= PARENB;
    if (s.parity == kParityOdd) t.c_cflag |= PARODD;
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    if (s.handshake == kHandshakeHard) t.c_cflag |= CRTSCTS;
    // With O_NONBLOCK and VMIN 1 an empty queue reads as EAGAIN, so 0 can only mean a hang-up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const speed_t speed = StandardSpeed(s.baudRate);
    cfsetispeed(&t, speed != B0 ? speed : B9600);
    cfsetospeed(&t, speed != B0 ? speed : B9600);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
    if (speed == B0 && !SetArbitraryLineBaud(fd_, s.baudRate)) return false;

    switch (s.handshake) {
        case kHandshakeNone: SetModemLines(fd_, TIOCM_DTR | TIOCM_RTS, false); break;
        case kHandshakeSupply:  // the interface draws its power from DTR and RTS
            SetModemLines(fd_, TIOCM_DTR | TIOCM_RTS, true);
            break;
        case kHandshakeHard:  // RTS belongs to the driver's flow control
            SetModemLines(fd_, TIOCM_DTR, true);
            break;
        case kHandshakeToggle: ConfigureRtsToggle(); break;
        default: break;
    }

    // USB adapters otherwise hold received bytes back for their latency timer, which would stretch
    // every inter-byte gap. Not every driver has the flag; that is fine.
    serial_struct ss{};
    prompt_ = IsPseudoTerminal(fd_);
    if (ioctl(fd_, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        serial_struct taken{};
        prompt_ = prompt_ || (ioctl(fd_, TIOCSSERIAL, &ss) == 0 && ioctl(fd_, TIOCGSERIAL, &taken) == 0 &&
                              (taken.flags & ASYNC_LOW_LATENCY) != 0);
    }
    tcflush(fd_, TCIOFLUSH);
    return true;
}

void TSerialLine::ConfigureRtsToggle() {
    // The driver's RS-485 mode switches RTS exactly around each frame; by hand we can only come close.
    serial_rs485 found{};
    if (ioctl(fd_, TIOCGRS485, &found) == 0) {
        serial_rs485 wanted = found;
        wanted.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        wanted.flags &= ~static_cast<decltype(wanted.flags)>(SER_RS485_RTS_AFTER_SEND);
        if (ioctl(fd_, TIOCSRS485, &wanted) == 0) {
            savedRs485_ = std::make_unique<serial_rs485>(found);
            return;
        }
    }
    manualRtsToggle_ = true;
    SetModemLines(fd_, TIOCM_RTS, false);
}

void TSerialLine::SaveLineState() {
    auto t = std::make_unique<termios>();
    if (tcgetattr(fd_, t.get()) == 0) savedTermios_ = std::move(t);
    auto ss = std::make_unique<serial_struct>();
    if (ioctl(fd_, TIOCGSERIAL, ss.get()) == 0) savedSerial_ = std::move(ss);
    int bits = 0;
    savedModemLines_ = ioctl(fd_, TIOCMGET, &bits) == 0 ? bits : -1;
}

void TSerialLine::RestoreLineState() {
    if (savedRs485_) ioctl(fd_, TIOCSRS485, savedRs485_.get());
    if (savedSerial_) ioctl(fd_, TIOCSSERIAL, savedSerial_.get());
    if (savedTermios_) tcsetattr(fd_, TCSANOW, savedTermios_.get());
    if (savedModemLines_ >= 0) {
        const int lines = TIOCM_DTR | TIOCM_RTS;
        SetModemLines(fd_, savedModemLines_ & lines, true);
        SetModemLines(fd_, ~savedModemLines_ & lines, false);
    }
    savedRs485_.reset();
    savedSerial_.reset();
    savedTermios_.reset();
    savedModemLines_ = -1;
}

void TSerialLine::Close() {
    if (fd_ < 0) return;
    RestoreLineState();
    // The exclusive flag belongs to the tty, not to this descriptor: drop it or it outlives us.
    if (exclusive_) ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    exclusive_ = false;
    manualRtsToggle_ = false;
    prompt_ = false;
}

int TSerialLine::Read(uint8_t* buf, int max, const TSerialTimeouts& t, unsigned timeoutMs, TReplyEnd* replyEnd,
                     const TSerialWholeReplyEnd& w) {
    if (fd_ < 0 || max <= 0) return 0;
    const uint64_t constant = std::max<uint64_t>(t.totalConstantMs, timeoutMs);
    const auto totalEnd = Clock::now() + Ms(static_cast<uint64_t>(max) * t.multiplierMs + constant);
    const bool fast = replyEnd != nullptr && replyEnd->FastEnd() && prompt_;
    // The pause that ends a reply not yet whole; 0: no such limit.
    const uint32_t pauseMs = t.intervalMs == 0 ? 0
                             : fast            ? std::max(w.incompletePauseMs, t.intervalMs)
                                               : t.intervalMs;
    const auto guard = std::chrono::microseconds(w.guardUs);
    Clock::time_point lastByte;
    int got = 0;
    bool whole = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buf + got, static_cast<size_t>(max - got));
        if (n > 0) {
            got += static_cast<int>(n);
            lastByte = Clock::now();
            if (got == max) break;
            // Bytes after a whole reply make it something else: it is judged again as it grows.
            if (fast) whole = replyEnd->Whole({buf, static_cast<size_t>(got)});
            continue;
        }
        if (n == 0) break;  // the far end hung up
        if (errno == EINTR) continue;
        if (errno != EAGAIN) break;  // EIO: the device is gone
        auto end = totalEnd;
        if (whole) {
            end = std::min(end, lastByte + guard);
        } else if (got > 0 && pauseMs != 0) {
            end = std::min(end, lastByte + Ms(pauseMs));
        }
        if (Clock::now() >= end) {
            if (whole) replyEnd->NoteEndedEarly();
            break;
        }
        if (CheckAbort()) throw TUserAbort();
        if (HungUp(WaitStep(fd_, POLLIN, end), POLLIN)) break;
    }
    return got;
}

int TSerialLine::WriteAll(const uint8_t* buf, int len, const TSerialTimeouts& t) {
    const auto end = Clock::now() + Ms(static_cast<uint64_t>(len) * kWriteMultiplierMs + t.totalConstantMs);
    int written = 0;
    while (written < len) {
        const ssize_t n = ::write(fd_, buf + written, static_cast<size_t>(len - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) break;
        if (Clock::now() >= end) break;
        if (CheckAbort()) throw TUserAbort();
        if (HungUp(WaitStep(fd_, POLLOUT, end), POLLOUT)) break;
    }
    return written;
}

int TSerialLine::Write(const uint8_t* buf, int len, const TSerialTimeouts& t) {
    if (fd_ < 0 || len <= 0) return 0;
    if (!manualRtsToggle_) return WriteAll(buf, len, t);
    struct LowerRts {
        int fd;
        ~LowerRts() { SetModemLines(fd, TIOCM_RTS, false); }
    } lower{fd_};
    SetModemLines(fd_, TIOCM_RTS, true);
    const int written = WriteAll(buf, len, t);
    // Returns once the last bit has left the transmitter; a timed sleep would cut off a fast reply.
    tcdrain(fd_);
    return written;
}

std::optional<bool> TSerialLine::CarrierDetect() const {
    int bits = 0;
    if (fd_ < 0 || ioctl(fd_, TIOCMGET, &bits) != 0) return std::nullopt;
    return (bits & TIOCM_CAR) != 0;
}

void TSerialLine::Purge() {
    if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
}

}  // namespace tsk
