#pragma once
// The serial-line port and its echoing variant. The profile types on a plain COM port build on these.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/connection/port.h"
#include "core/connection/port_open_error.h"
#include "core/connection/serial_line.h"
#include "core/connection/serial_settings.h"

namespace tsk {

class TCom : public TPort {
   public:
    // Parses and validates a parameter text against the type's defaults (TError on invalid values).
    TCom(std::string_view params, const SerialSettings& defaults);
    // Takes a complete record as it is, without validation.
    explicit TCom(const SerialSettings& settings);
    ~TCom() override;

    // Opens "COM"n (see com_names.h); on an open port only discards pending data. On failure the port
    // stays closed and TError says "Ошибка открытия порта:COMn" and, on the next line, the device and why.
    int Open() override;
    void Close() override;
    // With the echo check on, returns 0 unless the line gave back exactly the bytes sent.
    int Write(const uint8_t* buf, int len) override;
    // timeoutMs larger than the configured total constant replaces it for this read; 0 means configured.
    // With end, a whole reply ends the read early where the line allows it (TSerialLine::Read).
    int Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end = nullptr) override;
    void Purge() override;
    PortKind Kind() const override { return PortKind::Com; }
    bool SameSettings(const TPort& other) const override;

    bool IsOpen() const { return line_.IsOpen(); }
    // The modem's carrier detect; nullopt where the line has no modem-status lines.
    std::optional<bool> CarrierDetect() const { return line_.CarrierDetect(); }
    const SerialSettings& Settings() const { return settings_; }
    // The time limits in force while open.
    const TSerialTimeouts& Timeouts() const { return timeouts_; }
    const TSerialWholeReplyEnd& WholeReplyEnd() const { return wholeReplyEnd_; }
    bool DeliversPromptly() const { return line_.DeliversPromptly(); }

   protected:
    SerialSettings settings_;

   private:
    TSerialLine line_;
    TSerialTimeouts timeouts_;
    TSerialWholeReplyEnd wholeReplyEnd_;
};

// A line that echoes every byte sent (M-Bus, current loop): echo check on by default, and no handshake.
class TComWithEcho : public TCom {
   public:
    explicit TComWithEcho(std::string_view params);
    static SerialSettings Defaults();
};

}  // namespace tsk
