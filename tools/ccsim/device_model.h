#pragma once
// One simulated controller with the meter behind it: recognises the frames addressed to it and answers
// them in the request's own layout.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ccsim/device_state.h"
#include "ccsim/gsm_module.h"
#include "core/protocol/frame.h"

namespace ccsim {

// Status bytes the device puts into its replies.
enum Status : uint8_t {
    kStatusOk = 0,
    kStatusFunctionUnavailable = 1,
    kStatusParameterUnavailable = 2,
    kStatusArgumentUnavailable = 3,
    kStatusUnauthorized = 4,
    kStatusBusy = 7,
};

// Command bytes. A read is 0x03 + 16 x phase; the phase does not select a different value here.
inline constexpr uint8_t kReadCommand = 0x03;
inline constexpr uint8_t kWriteCommand = 0x10;
inline constexpr uint8_t kPasswordCommand = 0x1F;
inline constexpr uint8_t kEndSessionCommand = 0x20;

// The pre-command that points the next command at the controller itself.
using tsk::kPreCommand;

bool IsReadCommand(uint8_t command);
bool IsPreCommand(const uint8_t* command, size_t n);

// The host's local time as seconds since 1970-01-01 00:00 local time (the UTC count shifted by the zone).
int64_t HostLocalSeconds();

class DeviceModel {
   public:
    explicit DeviceModel(DeviceState state = FactoryState());

    // Called after every accepted write with the new state; the state file is rewritten from here.
    void SetOnChange(std::function<void(const DeviceState&)> onChange) { onChange_ = std::move(onChange); }
    // Status answered to pre-commands; anything but 0 refuses them and leaves the meter addressed.
    void SetPreCommandStatus(uint8_t status) { preCommandStatus_ = status; }

    // The GSM module's differences from a healthy one, and the clock its runs advance by (ms).
    void SetGsmOptions(GsmOptions options) { gsm_.SetOptions(std::move(options)); }
    void SetGsmClock(std::function<int64_t()> nowMs) { gsm_.SetClock(std::move(nowMs)); }

    // Where the device clock gets the host's local time from (HostLocalSeconds by default).
    void SetHostClock(std::function<int64_t()> localSeconds) { hostClock_ = std::move(localSeconds); }

    const DeviceState& State() const { return state_; }
    // Level of the open password session, if any. A session opens with an accepted password and ends
    // with the end-session command or a wrong password.
    std::optional<uint8_t> SessionLevel() const { return sessionLevel_; }

    bool IsAddressedToUs(const tsk::TParsedFrame& frame) const;

    // The reply frame, or nullopt when the bytes are no frame or the frame is for another device.
    std::optional<std::vector<uint8_t>> HandleFrame(const uint8_t* frame, size_t n);

   private:
    struct Answer {
        uint8_t status = kStatusOk;
        std::vector<uint8_t> data;
    };

    Answer Execute(Target target, const uint8_t* command, size_t n);
    Answer Read(Target target, const uint8_t* command, size_t n) const;
    Answer Write(Target target, const uint8_t* command, size_t n);
    Answer EnterPassword(const uint8_t* command, size_t n);
    Answer WritePassword(uint8_t level, const uint8_t* value, size_t n);
    Answer SetClock(const uint8_t* value, size_t n);
    std::vector<uint8_t> ReadClock() const;
    GsmModule::DeviceTime ClockBytes() const;
    bool MayWrite(uint8_t parameter, uint8_t index) const;
    void Changed();
    std::vector<uint8_t> BuildReply(const tsk::TParsedFrame& request, const Answer& answer) const;

    DeviceState state_;
    uint8_t preCommandStatus_ = kStatusOk;
    // Set by an accepted pre-command, used up by the command frame after it.
    bool controllerNext_ = false;
    std::optional<uint8_t> sessionLevel_;
    std::function<int64_t()> hostClock_ = HostLocalSeconds;
    std::function<void(const DeviceState&)> onChange_;
    mutable GsmModule gsm_;  // its runs advance when it is read
};

}  // namespace ccsim
