/*
 * Runs a simulated AT modem on the master side of a pseudo-terminal. Run polls the master and the
 * stop descriptor, with a timeout set by the nearest pending timer; it feeds each byte read to
 * OnByte and fires due deadlines through OnTimer. OnByte routes bytes by line state. In command
 * mode it builds a CR-ended line for OnCommandLine; while dialling any byte breaks the call off;
 * on line it collects a frame for the responder and watches for the "+++" escape. StartDial sets
 * ring and end deadlines that OnTimer acts on later. Counters and the command list reach test
 * threads through atomics and the mutex, and Changed wakes WaitUntil after each pass.
 */
#include "ccsim/hayes_modem.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ostream>
#include <stdexcept>

#include "ccsim/responder.h"
#include "ccsim/sim_time.h"
#include "ccsim/stop_source.h"
#include "core/error.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

constexpr int64_t kNsPerS = 1000 * kNsPerMs;
// Result words that need no ringing first come this soon after the dial.
constexpr int64_t kQuickResultNs = 20 * kNsPerMs;
// Bytes of a call that form no frame within this silence are noise.
constexpr int64_t kFrameSilenceNs = 100 * kNsPerMs;
// A frame buffer that grows past this is dropped whole, so a byte stream that never parses cannot
// grow without limit.
constexpr size_t kMaxFrameBytes = 512;
// Characters past this length are dropped from the command line, but the CR still ends it and runs
// what was kept.
constexpr size_t kMaxCommandLine = 128;
// How long Run sleeps, watching only the stop descriptor, when the master gives no data and no
// retryable error, as after the client closed the terminal.
constexpr int kIdleRetryMs = 50;
// Sent both on a connect and on O; no S register changes the rate shown.
constexpr const char* kConnectWord = "CONNECT 9600";

struct OutcomeName {
    std::string_view name;
    DialOutcome outcome;
};
// Lookup table for ParseDialList; NoDialtone and NoDialTone differ only in the result word OnTimer
// sends.
constexpr OutcomeName kOutcomeNames[] = {
    {"connect", DialOutcome::Connect},
    {"busy", DialOutcome::Busy},
    {"no-carrier", DialOutcome::NoCarrier},
    {"no-dialtone", DialOutcome::NoDialtone},
    {"no-dial-tone", DialOutcome::NoDialTone},
    {"no-answer", DialOutcome::NoAnswer},
    {"error", DialOutcome::Error},
    {"ring", DialOutcome::Ring},
    {"silent", DialOutcome::Silent},
    {"drop", DialOutcome::Drop},
};

// The digits at pos, as a number (0 when there are none); pos moves past them.
int TakeNumber(std::string_view text, size_t& pos) {
    int value = 0;
    // Stops at 100000 so long digit runs cannot overflow int. For "S1234567=1" it reads 123456 and
    // leaves pos at '7', so the S case finds no '=' and answers ERROR.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && value < 100000)
        value = value * 10 + (text[pos++] - '0');
    return value;
}

}  // namespace

// Each item must match a table name exactly, case included. An empty list gives an empty deque,
// and a single trailing comma is ignored because the loop ends once the rest is empty. An empty
// item before or between commas throws.
std::deque<DialOutcome> ParseDialList(std::string_view list) {
    std::deque<DialOutcome> outcomes;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const auto* found = std::find_if(std::begin(kOutcomeNames), std::end(kOutcomeNames),
                                         [item](const OutcomeName& n) { return n.name == item; });
        if (found == std::end(kOutcomeNames))
            throw std::invalid_argument("unknown dial outcome \"" + std::string(item) + "\"");
        outcomes.push_back(found->outcome);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return outcomes;
}

// pty_ can be built from options_.linkPath because options_ is declared first and is therefore
// already moved in.
HayesModem::HayesModem(HayesModemOptions options) : options_(std::move(options)), pty_(options_.linkPath) {}

HayesModem::~HayesModem() = default;

std::vector<std::string> HayesModem::Commands() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller's vector does not change while Run
    // appends more lines.
    return commands_;
}

void HayesModem::Changed() {
    { const std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

bool HayesModem::WaitUntil(const std::function<bool()>& done, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // done runs with mutex_ held. It may read the atomic counters, but calling Commands from it
    // would lock mutex_ a second time.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

// S12 counts fiftieths of a second, 20 ms each: the default 50 gives a one-second guard, and
// S12=25 gives half a second.
int64_t HayesModem::GuardNs() const { return static_cast<int64_t>(s12_) * 20 * kNsPerMs; }

int64_t HayesModem::NextTimerNs() const {
    int64_t next = INT64_MAX;
    // Zero marks an unset deadline; a result of INT64_MAX means nothing is due, and Run then polls
    // without a timeout.
    for (const int64_t t : {ringAtNs_, dialEndNs_, escapeAtNs_}) {
        if (t != 0) next = std::min(next, t);
    }
    // A partly received frame adds the moment at which OnTimer throws it away as noise.
    if (!frame_.empty()) next = std::min(next, lastRxNs_ + kFrameSilenceNs);
    return next;
}

void HayesModem::Run(Responder& responder, const StopSource& stop) {
    while (!stop.Requested()) {
        const int64_t now = NowNs();
        OnTimer(now);
        Changed();
        const int64_t next = NextTimerNs();
        int timeoutMs = -1;
        if (next != INT64_MAX)
            timeoutMs = static_cast<int>(std::max<int64_t>(0, (next - now + kNsPerMs - 1) / kNsPerMs));

        pollfd fds[2] = {{pty_.Master(), POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        // The stop request wins even when data arrived in the same poll.
        if (fds[1].revents != 0) break;
        if (ready == 0) continue;
        if (fds[0].revents & POLLIN) {
            uint8_t chunk[256];
            const ssize_t got = read(pty_.Master(), chunk, sizeof chunk);
            if (got > 0) {
                // Each byte gets its own timestamp, so guard times and frame silence are measured
                // between single bytes.
                for (ssize_t i = 0; i < got; ++i) OnByte(chunk[i], NowNs(), responder);
                Changed();
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        // Nobody holds the terminal open: wait for the client to come back.
        pollfd stopFd{stop.Fd(), POLLIN, 0};
        if (poll(&stopFd, 1, kIdleRetryMs) > 0) break;
    }
}

void HayesModem::OnByte(uint8_t byte, int64_t nowNs, Responder& responder) {
    const ModemLine line = line_.load();
    if (line == ModemLine::Dialling) {
        // Any character stops a dial, as on every Hayes modem.
        brokenOff_++;
        EndCall("NO CARRIER");
        lastRxNs_ = nowNs;
        return;
    }
    if (line == ModemLine::OnLine) {
        // Quiet is measured from the previous byte. The first '+' needs at least the guard time of
        // silence before it, and the second and third must follow within it.
        const bool quietBefore = nowNs - lastRxNs_ >= GuardNs();
        if (byte == '+' &&
            ((plusCount_ == 0 && quietBefore) || (plusCount_ > 0 && plusCount_ < 3 && !quietBefore))) {
            // After the third '+', OnTimer enters command mode only if no byte arrives within the
            // guard time; any other byte clears the count and cancels the escape.
            if (++plusCount_ == 3) escapeAtNs_ = nowNs + GuardNs();
        } else {
            plusCount_ = 0;
            escapeAtNs_ = 0;
        }
        lastRxNs_ = nowNs;
        // '+' bytes go into the frame as well, so an escape that is not completed reaches the
        // responder as data.
        frame_.push_back(byte);
        if (frame_.size() > kMaxFrameBytes) frame_.clear();
        // A parse is tried after every byte; the first prefix ParseFrame accepts is answered, and
        // any later bytes start a new frame.
        if (!tsk::ParseFrame(frame_.data(), frame_.size())) return;
        const std::vector<uint8_t> request = std::move(frame_);
        frame_.clear();
        frames_++;
        // The Drop outcome ends the call on the first complete frame without answering it, and
        // counts that frame.
        if (dropAtFirstFrame_) {
            dropAtFirstFrame_ = false;
            EndCall("NO CARRIER");
            return;
        }
        if (const auto tx = responder.Respond(request.data(), request.size())) {
            const std::vector<uint8_t> bytes = tx->Bytes();
            Send(bytes.data(), bytes.size());
        }
        return;
    }
    lastRxNs_ = nowNs;
    // A Silent modem neither echoes nor handles commands, so it never dials.
    if (options_.behaviour == ModemBehaviour::Silent) return;
    // Echo is given only in Normal behaviour; Garbage answers AT lines with noise but echoes
    // nothing.
    if (echo_ && options_.behaviour == ModemBehaviour::Normal) Send(&byte, 1);
    // LF is ignored so that CR LF line ends work; only CR ends a command.
    if (byte == '\n') return;
    if (byte != '\r') {
        if (command_.size() < kMaxCommandLine) command_.push_back(static_cast<char>(byte));
        return;
    }
    std::string command = std::move(command_);
    command_.clear();
    OnCommandLine(std::move(command), nowNs);
}

void HayesModem::OnCommandLine(std::string line, int64_t nowNs) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return;
    line.erase(0, start);
    // Blank lines and lines not starting with AT, in any case, are dropped with no result word.
    if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(line[1])) != 'T')
        return;
    if (options_.behaviour == ModemBehaviour::Garbage) {
        // Garbage behaviour answers every AT line with this fixed byte sequence in place of a
        // result word; the line is neither logged nor recorded.
        static constexpr uint8_t kNoise[] = {'\r', '\n', 0x7F, '#', 0xB1, '?', '%', 0x03, '\r', '\n'};
        Send(kNoise, sizeof kNoise);
        return;
    }
    if (options_.log) *options_.log << "   modem: " << line << "\n";
    {
        const std::lock_guard lock(mutex_);
        commands_.push_back(line);
    }
    const std::string_view text(line);
    size_t pos = 2;
    // Parses letter by letter, each letter taking an optional number. ERROR, O and D send their
    // own result and end the line; otherwise OK follows. "AT&FE0S12=25" restores the defaults,
    // turns echo off and sets a half-second guard.
    while (pos < text.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos++])));
        switch (c) {
            case ' ': break;
            case 'E': echo_ = TakeNumber(text, pos) != 0; break;
            case 'S': {
                const int reg = TakeNumber(text, pos);
                // An S register without '=' (a query such as S7? as well) is an error; registers
                // other than 7 and 12 are accepted and ignored.
                if (pos >= text.size() || text[pos] != '=') return Result("ERROR");
                ++pos;
                const int value = TakeNumber(text, pos);
                if (reg == 7) s7_ = value;
                if (reg == 12) s12_ = value;
                break;
            }
            case '&':
                // &F restores echo and both registers; any other letter after &, such as &C1 or
                // &D2, is skipped together with its number.
                if (pos < text.size() && std::toupper(static_cast<unsigned char>(text[pos])) == 'F') {
                    echo_ = true;
                    s7_ = s12_ = 50;
                }
                ++pos;
                TakeNumber(text, pos);
                break;
            case 'Z':
                TakeNumber(text, pos);
                echo_ = true;
                s7_ = s12_ = 50;
                break;
            case 'Q':
            case 'V':
            case 'X':
            case 'L':
            case 'M':
            case 'I': TakeNumber(text, pos); break;
            case 'H':
                TakeNumber(text, pos);
                // H hangs up only a call held in command mode; when on hook it simply leads to OK.
                if (line_.load() == ModemLine::OnLineCommand) {
                    hangUps_++;
                    line_ = ModemLine::OnHook;
                    if (options_.log) *options_.log << "   modem: on-hook\n";
                }
                break;
            case 'O':
                TakeNumber(text, pos);
                // O needs a held call. It resets lastRxNs_ so the guard before a later escape
                // counts from the return to line.
                if (line_.load() != ModemLine::OnLineCommand) return Result("NO CARRIER");
                line_ = ModemLine::OnLine;
                lastRxNs_ = nowNs;
                return Result(kConnectWord);
            case 'D':
                // Everything after D is taken as the number, so later commands are not parsed. No
                // OK follows, because OnTimer sends the dial result later.
                if (line_.load() != ModemLine::OnHook) return Result("ERROR");
                return StartDial(text.substr(pos), nowNs);
            default: return Result("ERROR");
        }
    }
    Result("OK");
}

// Takes the next listed outcome, or Connect once the list is used up. The error outcomes end 20 ms
// after the dial without ringing, and Silent gets no deadline, so only a received byte ends it.
// Ring rings at half of ringMs and ends after S7 seconds; the other outcomes ring at half of
// ringMs and end at ringMs. With ringMs 300: RINGING at 150 ms, then the result at 300 ms.
void HayesModem::StartDial(std::string_view number, int64_t nowNs) {
    dials_++;
    outcome_ = DialOutcome::Connect;
    if (!options_.dials.empty()) {
        outcome_ = options_.dials.front();
        options_.dials.pop_front();
    }
    if (options_.log) *options_.log << "   modem: dialling " << number << "\n";
    line_ = ModemLine::Dialling;
    const int64_t ringNs = static_cast<int64_t>(options_.ringMs) * kNsPerMs;
    switch (outcome_) {
        case DialOutcome::NoDialtone:
        case DialOutcome::NoDialTone:
        case DialOutcome::Error: dialEndNs_ = nowNs + kQuickResultNs; break;
        case DialOutcome::Silent: break;
        case DialOutcome::Ring:
            ringAtNs_ = nowNs + ringNs / 2;
            // S7=0 still waits one second.
            dialEndNs_ = nowNs + std::max<int64_t>(1, s7_) * kNsPerS;
            break;
        default:
            ringAtNs_ = nowNs + ringNs / 2;
            dialEndNs_ = nowNs + ringNs;
            break;
    }
}

void HayesModem::OnTimer(int64_t nowNs) {
    // Due deadlines are cleared even when the line has moved on, so a ring left from a broken-off
    // dial sends nothing.
    if (ringAtNs_ != 0 && nowNs >= ringAtNs_) {
        ringAtNs_ = 0;
        if (line_.load() == ModemLine::Dialling) Result("RINGING");
    }
    if (dialEndNs_ != 0 && nowNs >= dialEndNs_) {
        dialEndNs_ = 0;
        if (line_.load() == ModemLine::Dialling) {
            switch (outcome_) {
                case DialOutcome::Connect:
                case DialOutcome::Drop:
                    // Connect and Drop both go on line with clean frame and escape state; only
                    // Drop arms the hang-up at the first frame.
                    line_ = ModemLine::OnLine;
                    lastRxNs_ = nowNs;
                    plusCount_ = 0;
                    frame_.clear();
                    dropAtFirstFrame_ = outcome_ == DialOutcome::Drop;
                    Result(kConnectWord);
                    break;
                case DialOutcome::Busy: EndCall("BUSY"); break;
                case DialOutcome::NoDialtone: EndCall("NO DIALTONE"); break;
                case DialOutcome::NoDialTone: EndCall("NO DIAL TONE"); break;
                case DialOutcome::NoAnswer: EndCall("NO ANSWER"); break;
                case DialOutcome::Error: EndCall("ERROR"); break;
                case DialOutcome::NoCarrier:
                case DialOutcome::Ring:
                case DialOutcome::Silent: EndCall("NO CARRIER"); break;
            }
        }
    }
    if (escapeAtNs_ != 0 && nowNs >= escapeAtNs_) {
        escapeAtNs_ = 0;
        plusCount_ = 0;
        frame_.clear();
        // The call is held: O returns to it and H ends it.
        line_ = ModemLine::OnLineCommand;
        Result("OK");
    }
    // Bytes that formed no frame within the silence limit are discarded.
    if (!frame_.empty() && nowNs - lastRxNs_ >= kFrameSilenceNs) frame_.clear();
}

void HayesModem::EndCall(const char* word) {
    // Clears every pending deadline and the frame, so nothing from the ended call fires after the
    // modem is back on hook.
    ringAtNs_ = dialEndNs_ = escapeAtNs_ = 0;
    dropAtFirstFrame_ = false;
    frame_.clear();
    line_ = ModemLine::OnHook;
    Result(word);
}

void HayesModem::Result(std::string_view word) {
    if (options_.log) *options_.log << "   modem: " << word << "\n";
    // Verbose form: CR LF before and after every word.
    Send("\r\n" + std::string(word) + "\r\n");
}

void HayesModem::Send(std::string_view text) {
    Send(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void HayesModem::Send(const uint8_t* bytes, size_t n) { pty_.WriteAll(bytes, n); }

}  // namespace ccsim
