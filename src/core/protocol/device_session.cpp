/*
 * Keeps open_ and holdSeconds_ beside the device's line. Open sets both from Connect, Close,
 * CloseQuietly and the last Tick clear them, and State derives Closed, Open or Held from the pair.
 */
#include "core/protocol/device_session.h"

#include <optional>

#include "core/protocol/device.h"
#include "core/protocol/wait_guard.h"

namespace tsk {

TSessionState TDeviceSession::State() const {
    if (!open_) return TSessionState::Closed;
    return holdSeconds_ > 0 ? TSessionState::Held : TSessionState::Open;
}

void TDeviceSession::Open(const std::string& profile) {
    const int hold = device_.Connect(profile);
    open_ = true;
    // A negative Open result counts as no hold.
    holdSeconds_ = hold > 0 ? hold : 0;
}

void TDeviceSession::Release() {
    if (holdSeconds_ == 0) Close();
}

void TDeviceSession::Close() {
    device_.Disconnect();
    open_ = false;
    holdSeconds_ = 0;
}

void TDeviceSession::CloseQuietly() noexcept {
    try {
        device_.Disconnect();
    } catch (...) {
        // The failure that brought us here is the one the user hears about.
    }
    open_ = false;
    holdSeconds_ = 0;
}

void TDeviceSession::Run(const std::string& profile, const std::function<void()>& work, TSessionRun how) {
    try {
        std::optional<TWait> wait;
        // The wait lives inside the try block, so unwinding closes it before the handler deals
        // with the line.
        if (how.showWait) wait.emplace();
        Open(profile);
        work();
        Release();
    } catch (...) {
        if (how.onFailure == TOnFailure::Close) CloseQuietly();
        throw;
    }
}

bool TDeviceSession::Tick() {
    // Example: a hold of 3 gives false, false, then true. open_ is cleared before Disconnect, so a
    // failed close still ends the hold.
    if (holdSeconds_ == 0 || --holdSeconds_ > 0) return false;
    open_ = false;
    device_.Disconnect();
    return true;
}

}  // namespace tsk
