#pragma once
// The search for the controllers on a shared line: serial-number patterns with '?' wildcards are probed,
// and a position is refined only where several devices answered at once (their replies collide).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/protocol/search_bounds.h"

namespace tsk {

class TConnection;

inline constexpr int kSearchTimeoutDefaultMs = 300;
inline constexpr int kSearchTimeoutMaxMs = 5000;
inline constexpr int kSearchCountMax = 10000;
// Progress goes up to this without a count limit: the pattern read as a number.
inline constexpr uint32_t kSearchProgressMax = 99999999;

class TControllerSearch {
   public:
    // The search works on connection's serial number; the connection is opened and closed by the caller.
    explicit TControllerSearch(TConnection& connection);

    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // 0: no limit.
    void SetCountLimit(int count) { countLimit_ = count; }
    // Called with each serial number as it is found, and with the progress before each probe.
    void SetOnFound(std::function<void(const std::string&)> onFound) { onFound_ = std::move(onFound); }
    void SetOnProgress(std::function<void(uint32_t)> onProgress) { onProgress_ = std::move(onProgress); }
    // Asked before each probe; true ends the search as it stands. Default: the process-wide CheckAbort.
    void SetCancelled(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

    // Runs the tree search over the bounds and fills the found list. Errors of the line pass through;
    // what was found until then stays in the list.
    void Search(const TSearchBounds& bounds);
    // Probes the connection's serial number as a pattern: true when anybody answered; FoundFlag tells
    // whether exactly one did (the connection's serial number is then that device's).
    bool Probe();
    // Advances the 0-based position p of pattern; false when the position has run through its range.
    static bool NextCandidate(std::string& pattern, size_t p, const TSearchBounds& bounds);
    // The pattern read as a decimal number, wildcards and letters counting as 9.
    static uint32_t PatternProgress(const std::string& pattern);

    bool FoundFlag() const { return found_; }
    const std::vector<std::string>& Found() const { return foundList_; }
    uint32_t ProbeCount() const { return probes_; }
    bool WasCancelled() const { return wasCancelled_; }

   private:
    bool Cancelled() const;

    TConnection& connection_;
    int timeoutMs_ = kSearchTimeoutDefaultMs;
    int countLimit_ = 0;
    bool found_ = false;
    bool wasCancelled_ = false;
    uint32_t probes_ = 0;
    std::vector<std::string> foundList_;
    std::function<void(const std::string&)> onFound_;
    std::function<void(uint32_t)> onProgress_;
    std::function<bool()> cancelled_;
};

}  // namespace tsk
