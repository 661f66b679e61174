/*
 * Gathers received bytes until the frame parser accepts them, stamping the time of the first and
 * the last byte. A poll loop asks PollTimeoutMs how long to wait; bytes left unparsed past the
 * silence, or more than kMaxBytes of them, are written to the log and discarded.
 */
#include "ccsim/frame_collector.h"

#include <ostream>
#include <utility>

#include "ccsim/sim_time.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {

std::optional<std::vector<uint8_t>> FrameCollector::Add(const uint8_t* bytes, size_t n, int64_t nowNs) {
    // Only the first byte of a new batch sets the start time, so FirstByteNs stays at the frame's
    // beginning.
    if (bytes_.empty()) firstByteNs_ = nowNs;
    lastByteNs_ = nowNs;
    bytes_.insert(bytes_.end(), bytes, bytes + n);
    if (bytes_.size() > kMaxBytes) {
        Drop("overlong input dropped");
        return std::nullopt;
    }
    // A partial frame stays gathered until more bytes complete it or the silence runs out.
    if (!tsk::ParseFrame(bytes_.data(), bytes_.size())) return std::nullopt;
    std::vector<uint8_t> request = std::move(bytes_);
    bytes_.clear();
    return request;
}

int FrameCollector::PollTimeoutMs(int64_t silenceNs, int64_t nowNs) {
    if (bytes_.empty()) return -1;
    const int64_t left = lastByteNs_ + silenceNs - nowNs;
    if (left <= 0) {
        Drop("noise dropped");
        return -1;
    }
    // Rounds up so the wait never ends before the silence does: 1.2 ms left gives 2 ms.
    return static_cast<int>((left + kNsPerMs - 1) / kNsPerMs);
}

void FrameCollector::Drop(const char* why) {
    if (log_) *log_ << "   " << why << ": " << tsk::FormatHex(bytes_.data(), bytes_.size()) << "\n";
    bytes_.clear();
}

}  // namespace ccsim
