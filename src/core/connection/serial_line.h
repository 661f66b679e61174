#pragma once
// One open serial device (POSIX): termios line settings, modem lines, and reads and writes that wait
// with poll(), waking at once for data and deadlines and asking the user interface about a cancel at
// least every 10 ms. Closing puts back the line settings and modem lines found at opening.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/connection/port.h"
#include "core/connection/serial_settings.h"

struct serial_rs485;
struct serial_struct;
struct termios;

namespace tsk {

// Why the last Open failed: what the user must do differs (plug the adapter in, join the device's group,
// close the other program).
enum class SerialOpenFailure { None, NoDevice, NoPermission, Busy, NotSerial, SettingsRefused, Other };

class TSerialLine {
   public:
    TSerialLine();
    ~TSerialLine();
    TSerialLine(const TSerialLine&) = delete;
    TSerialLine& operator=(const TSerialLine&) = delete;

    // Opens the device for this process alone and sets it up from settings. False on any failure
    // (no such device, not a tty, in use by another program, line settings refused); the line is then
    // closed. Modem-line controls a device does not have (a pseudo-terminal) are left out silently.
    bool Open(const std::string& path, const SerialSettings& settings);
    SerialOpenFailure LastOpenFailure() const { return failure_; }
    int LastOpenErrno() const { return failureErrno_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Whether bytes reach us as they arrive: a pseudo-terminal, or a device that took the low-latency
    // flag (a native UART, a USB adapter without its latency timer). Only then is a short guard
    // silence longer than any gap the line can show inside a frame.
    bool DeliversPromptly() const { return prompt_; }

    // Receives up to max bytes. Ends when max bytes have arrived, when the line has been silent for
    // t.intervalMs after the first byte (0: no such limit), or max × t.multiplierMs + constant ms after
    // the start, where the constant is t.totalConstantMs or timeoutMs if that is larger. A far end that
    // hangs up ends it with what has arrived. Throws TUserAbort when the user cancels.
    // With end on a line that delivers promptly and end->FastEnd(): once the bytes held are a whole
    // reply the read ends after w.guardUs of silence, and before that no pause shorter than
    // w.incompletePauseMs ends it.
    int Read(uint8_t* buf, int max, const TSerialTimeouts& t, unsigned timeoutMs, TReplyEnd* end = nullptr,
             const TSerialWholeReplyEnd& w = {});

    // Sends len bytes; returns how many went out within len × 1 ms + t.totalConstantMs.
    // In RTS-toggle mode without the driver's help, RTS is held up from before the first bit until the
    // last one has left the transmitter. Throws TUserAbort when the user cancels.
    int Write(const uint8_t* buf, int len, const TSerialTimeouts& t);

    // Discards whatever is pending in both directions.
    void Purge();

    // The carrier-detect input (DCD); nullopt when the device has no modem-status lines (a
    // pseudo-terminal, some USB adapters) or is closed.
    std::optional<bool> CarrierDetect() const;

   private:
    bool Configure(const SerialSettings& settings);
    void ConfigureRtsToggle();
    int WriteAll(const uint8_t* buf, int len, const TSerialTimeouts& t);

    void SaveLineState();
    void RestoreLineState();

    int fd_ = -1;
    SerialOpenFailure failure_ = SerialOpenFailure::None;
    int failureErrno_ = 0;
    bool exclusive_ = false;
    bool manualRtsToggle_ = false;
    bool prompt_ = false;
    // What the line was like before we set it up.
    std::unique_ptr<termios> savedTermios_;
    std::unique_ptr<serial_struct> savedSerial_;
    int savedModemLines_ = -1;  // TIOCM_* bits; -1: the device has none
    // The driver's RS-485 setup as found, put back on close when we changed it.
    std::unique_ptr<serial_rs485> savedRs485_;
};

}  // namespace tsk
