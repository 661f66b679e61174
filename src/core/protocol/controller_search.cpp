#include "core/protocol/controller_search.h"

#include "core/error.h"
#include "core/protocol/connection.h"
#include "core/protocol/frame.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

// Read parameter 0 of phase 0: every device answers it with its 2-byte type word.
constexpr uint8_t kProbeRequest[] = {0x03, 0x00, 0x00, 0x00, 0x00};
// The serial layout's reply: header, serial number, command, parameter, status, type word, CRC.
constexpr uint8_t kProbeReplyLength = FactsOf(FrameLayout::Serial).DataOffset() + 2 + kCrcLength;
constexpr char kWildcard = '?';

}  // namespace

TControllerSearch::TControllerSearch(TConnection& connection) : connection_(connection) {}

bool TControllerSearch::Cancelled() const { return cancelled_ ? cancelled_() : CheckAbort(); }

bool TControllerSearch::Probe() {
    found_ = false;
    TExchangeOptions options;
    options.expectedReplyLength = kProbeReplyLength;
    options.timeoutMs = timeoutMs_;
    // A collision repeated collides again, and silence repeated only costs time: one attempt per probe.
    options.noRepeat = true;
    ++probes_;
    const ExchangeStatistics before = connection_.Statistics();
    try {
        connection_.ProbeExchange(kProbeRequest, options);
    } catch (const TError&) {
        // The exchange's own failures are counted and leave their code in resultText: those are the
        // search's answers. Anything else (the user's abort inside the port) ends the search.
        const ExchangeStatistics after = connection_.Statistics();
        const auto failures = [](const ExchangeStatistics& s) {
            return s.transmitErrors + s.receiveErrors + s.crcErrors + s.echoes;
        };
        if (failures(after) == failures(before)) throw;
        return connection_.ResultText() == std::to_string(static_cast<int>(ExchangeFailure::Crc));
    }
    found_ = true;
    connection_.SetSerialNumber(connection_.ResultText());
    return true;
}

bool TControllerSearch::NextCandidate(std::string& pattern, size_t p, const TSearchBounds& bounds) {
    if (pattern[p] == kWildcard) {
        pattern[p] = bounds.low[p];
        return true;
    }
    if (pattern[p] >= bounds.high[p]) return false;
    ++pattern[p];
    if (pattern[p] > '9' && pattern[p] < 'A') pattern[p] = 'A';
    return true;
}

uint32_t TControllerSearch::PatternProgress(const std::string& pattern) {
    uint32_t value = 0;
    for (const char c : pattern) {
        const char digit = c > '9' ? '9' : c < '0' ? '0' : c;
        value = value * 10 + static_cast<uint32_t>(digit - '0');
    }
    return value;
}

void TControllerSearch::Search(const TSearchBounds& bounds) {
    foundList_.clear();
    found_ = false;
    wasCancelled_ = false;
    probes_ = 0;
    // Patterns travel in the serial-number field of the plain serial layout whatever the profile says: with
    // the extended header every 18-byte probe reply would look garbled and the search refine everything.
    connection_.SetSerialAddressing(true);
    connection_.SetExtendedMode(0);
    constexpr size_t kLast = kSerialNumberLength - 1;
    std::string pattern(kSerialNumberLength, kWildcard);
    const std::string lastFirstPosition = bounds.high.substr(0, 1) + std::string(kLast, kWildcard);
    size_t p = 0;
    for (;;) {
        if (pattern == lastFirstPosition && found_) return;
        if (countLimit_ > 0 && foundList_.size() >= static_cast<size_t>(countLimit_)) return;
        while (!NextCandidate(pattern, p, bounds)) {
            pattern[p] = kWildcard;
            if (p == 0) return;  // every candidate tried
            --p;
        }
        if (onProgress_) {
            onProgress_(countLimit_ > 0 ? static_cast<uint32_t>(foundList_.size() + 1)
                                        : PatternProgress(pattern));
        }
        if (Cancelled()) {
            wasCancelled_ = true;
            return;
        }
        connection_.SetSerialNumber(pattern);
        if (!Probe()) continue;
        if (!found_) {
            if (p < kLast) ++p;
            continue;
        }
        // The probe left the device's whole serial number in the pattern: widen the positions after p again.
        const std::string& serial = connection_.SerialNumber();
        foundList_.push_back(serial);
        if (onFound_) onFound_(serial);
        pattern = serial;
        for (size_t k = p + 1; k < kSerialNumberLength; ++k) pattern[k] = kWildcard;
    }
}

}  // namespace tsk
