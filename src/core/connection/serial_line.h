#pragma once
// One open serial device (POSIX): termios line settings, modem lines, and reads and writes that wait
// with poll() in steps of at most 1 ms, asking the user interface about a cancel at every step.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/connection/serial_settings.h"

struct serial_rs485;

namespace tsk {

// Why the last Open failed: what the user must do differs (plug the adapter in, join the device's group,
// close the other program).
enum class SerialOpenFailure { None, NoDevice, NoPermission, Busy, NotSerial, SettingsRefused, Other };

class SerialLine {
   public:
    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the device for this process alone and sets it up from settings. False on any failure
    // (no such device, not a tty, in use by another program, line settings refused); the line is then
    // closed. Modem-line controls a device does not have (a pseudo-terminal) are left out silently.
    bool Open(const std::string& path, const SerialSettings& settings);
    SerialOpenFailure LastOpenFailure() const { return failure_; }
    int LastOpenErrno() const { return failureErrno_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Receives up to max bytes. Ends when max bytes have arrived, when the line has been silent for
    // t.intervalMs after the first byte (0: no such limit), or max × t.multiplierMs + constant ms after
    // the start, where the constant is t.totalConstantMs or timeoutMs if that is larger. A far end that
    // hangs up ends it with what has arrived. Throws TUserAbort when the user cancels.
    int Read(uint8_t* buf, int max, const SerialTimeouts& t, unsigned timeoutMs);

    // Sends len bytes; returns how many went out within len × 1 ms + t.totalConstantMs.
    // In RTS-toggle mode without the driver's help, RTS is held up from before the first bit until the
    // last one has left the transmitter. Throws TUserAbort when the user cancels.
    int Write(const uint8_t* buf, int len, const SerialTimeouts& t);

    // Discards whatever is pending in both directions.
    void Purge();

    // The carrier-detect input (DCD); nullopt when the device has no modem-status lines (a
    // pseudo-terminal, some USB adapters) or is closed.
    std::optional<bool> CarrierDetect() const;

   private:
    bool Configure(const SerialSettings& settings);
    void ConfigureRtsToggle();
    int WriteAll(const uint8_t* buf, int len, const SerialTimeouts& t);

    int fd_ = -1;
    SerialOpenFailure failure_ = SerialOpenFailure::None;
    int failureErrno_ = 0;
    bool exclusive_ = false;
    bool manualRtsToggle_ = false;
    // The driver's RS-485 setup as found, put back on close when we changed it.
    std::unique_ptr<serial_rs485> savedRs485_;
};

}  // namespace tsk
