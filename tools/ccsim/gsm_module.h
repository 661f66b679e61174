#pragma once
// The controller's GSM modem module: its settings blocks (parameter 0x45, kept in the parameter store and
// so in the state file), the writes that start something (a test transmission, an NTP synchronisation, a
// modem restart) and the state it reports while that runs, step by step over time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ccsim/device_state.h"

namespace ccsim {

// How the module differs from a healthy, current one (ccsim --gsm-*).
struct GsmOptions {
    bool noModule = false;                // no GSM module: capability without it, every 0x45 request refused
    std::optional<std::string> firmware;  // the controller's version text, e.g. "0103"
    std::optional<std::string> modemId;   // the modem's identification, e.g. "UC200T"
    bool noCheckMethod = false;  // the check-method blocks answer "Аргумент недоступен"
    std::map<uint8_t, uint8_t> refuseWrite;  // 0x45 index -> status its writes are refused with
};

// Parses "INDEX[:STATUS]" (status 7 when left out); nullopt when that is not the text.
std::optional<std::pair<uint8_t, uint8_t>> ParseGsmRefusal(std::string_view text);

struct GsmAnswer {
    uint8_t status = 0;
    std::vector<uint8_t> data;
};

// The module's parameters of a new device: both slots' settings, the recipients and their records, the
// modem's identification texts, the protocol addresses.
void AddGsmSeeds(ParameterStore& store);
// Applies the options that change the stored state (firmware, modem identification, capability).
void ApplyGsmOptions(const GsmOptions& options, DeviceState& state);

// One step of a sequence lasts this long on the module's clock.
inline constexpr int64_t kGsmStepMs = 300;

class GsmModule {
   public:
    using DeviceTime = std::array<uint8_t, 6>;  // the controller clock as DeviceDateTime bytes

    GsmModule();
    const GsmOptions& Options() const { return options_; }
    void SetOptions(GsmOptions options) { options_ = std::move(options); }
    // Milliseconds on a monotonic clock: the steps of a run advance with it.
    void SetClock(std::function<int64_t()> nowMs) { nowMs_ = std::move(nowMs); }

    // Controller reads of parameter 0x45 the module answers itself (status records, signal quality,
    // refusals). nullopt: the parameter store answers.
    std::optional<GsmAnswer> Read(uint8_t parameter, uint8_t index, const DeviceTime& now);
    // A write the module handles itself (actions, refusals, length checks). nullopt: the store keeps it.
    std::optional<GsmAnswer> Write(const DeviceState& state, uint8_t parameter, uint8_t index,
                                   const uint8_t* value, size_t n, const DeviceTime& now);

   private:
    // A sequence of step codes started at startMs; then `result` is the outcome.
    struct Run {
        int64_t startMs = 0;
        std::vector<uint8_t> steps;
        uint16_t profile = 0;
        uint16_t kind = 0;  // status-flag bits while it runs
        uint8_t result = 0;
        int16_t extra = 0;
        bool test = false;
        bool sync = false;
    };
    struct Slot {
        std::optional<Run> run;
        uint8_t lastTest = 0;
        int16_t lastExtra = 0;
        uint8_t syncSuccess = 0;
        uint8_t syncAttempt = 0;
        std::array<uint8_t, 6> attemptTime{};
        std::array<uint8_t, 6> before{};
        std::array<uint8_t, 6> after{};
    };

    void Settle(Slot& slot, const DeviceTime& now);  // finishes a run whose time is over
    std::vector<uint8_t> StateRecord(size_t slot, const DeviceTime& now);
    std::vector<uint8_t> StatusFlags(size_t slot, const DeviceTime& now);
    std::vector<uint8_t> SyncRecord(size_t slot, const DeviceTime& now);
    Run TestRun(const DeviceState& state, uint8_t recipient) const;

    GsmOptions options_;
    std::function<int64_t()> nowMs_;
    std::array<Slot, 2> slots_;
};

}  // namespace ccsim
