#pragma once
// The bytes a simulated line receives, gathered until they form a frame. What stays unparsed through the
// line's silence, or grows longer than any frame, is noise: it is dropped and told to the log.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

namespace ccsim {

class FrameCollector {
   public:
    // Frames are never longer than this; more unparsed bytes than this are noise.
    static constexpr size_t kMaxBytes = 512;

    explicit FrameCollector(std::ostream* log) : log_(log) {}

    // Bytes received at nowNs. Returns the request once they complete a frame; nothing is left over then.
    std::optional<std::vector<uint8_t>> Add(const uint8_t* bytes, size_t n, int64_t nowNs);
    // How long the line may wait for more before what is gathered counts as noise after silenceNs of
    // quiet: -1 (no limit) when nothing is gathered, or when the noise has just been dropped.
    int PollTimeoutMs(int64_t silenceNs, int64_t nowNs);
    // When the first byte of the last frame (or of what is gathered) arrived.
    int64_t FirstByteNs() const { return firstByteNs_; }
    void Clear() { bytes_.clear(); }

   private:
    void Drop(const char* why);

    std::ostream* log_;
    std::vector<uint8_t> bytes_;
    int64_t firstByteNs_ = 0;
    int64_t lastByteNs_ = 0;
};

}  // namespace ccsim
