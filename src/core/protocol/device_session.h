#pragma once
// The line around device work: a profile is opened, the work runs, and the line is closed again unless
// the port asked to keep it (a dial-up call stays up for the modem's idle hang-up seconds, so that the
// next piece of work needs no new call). Whoever owns a clock counts the hold down with Tick(), once a
// second; the tick that reaches zero closes the line. The window, the command-line client and the batch
// mode all open and close the device's line through one session.
#include <functional>
#include <string>

namespace tsk {

class TDevice;

enum class TSessionState {
    Closed,
    Open,  // open for the work at hand (or by a port that asked for no hold)
    Held,  // kept open after the work; the hold seconds count down
};

// What Run does with the line when the opening or the work fails.
enum class TOnFailure {
    Close,  // closed, the hold ended: the error is told and nothing is left behind
    Leave,  // as the failure left it; a hold counts down as before (background work that fails silently)
};

struct TSessionRun {
    bool showWait = false;  // the wait window from the opening to the end of the work
    TOnFailure onFailure = TOnFailure::Close;
};

class TDeviceSession {
   public:
    explicit TDeviceSession(TDevice& device) : device_(device) {}
    TDeviceSession(const TDeviceSession&) = delete;
    TDeviceSession& operator=(const TDeviceSession&) = delete;

    TDevice& Device() const { return device_; }
    TSessionState State() const;
    // Seconds the line is still held after the work; 0 when it is not held.
    int HoldSeconds() const { return holdSeconds_; }

    // Opens a profile line; the hold is what the port's Open returned. A held call of the same profile is
    // kept, not dialled again. A failure raises and leaves the session as it was.
    void Open(const std::string& profile);
    // The work is over: the line is closed unless it is held.
    void Release();
    // Closes the line now and ends any hold. The port is closed whatever the session thought of it (a
    // dialog may have opened it meanwhile). A failure raises and leaves the session as it was.
    void Close();
    // Close() after a failure whose own error is the one to tell: raises nothing.
    void CloseQuietly() noexcept;

    // Open, work, Release. On a failure the error goes on after the line was dealt with as how says,
    // and after the wait window (when shown) has closed.
    void Run(const std::string& profile, const std::function<void()>& work, TSessionRun how = {});

    // One second of a hold. True when this tick ended the hold: the line has been closed then, or closing
    // it failed, which raises (the hold is over either way).
    bool Tick();

   private:
    TDevice& device_;
    bool open_ = false;
    int holdSeconds_ = 0;
};

}  // namespace tsk
