#pragma once
// The port interface every transport implements, and the placeholder port.
#include <cstdint>
#include <span>

namespace tsk {

enum class PortKind : uint8_t {
    Unknown = 0,
    Com = 1,
    Opto = 2,
    RS232 = 3,
    RS485 = 4,
    MBUS = 5,
    Modem = 6,
    PLCModem = 7,
    CL = 8,
    XPort = 9,
    Clou = 10,
};

// What the reader of a reply tells the port about the bytes it waits for. Ports move bytes and know no
// frame: a port that can end a read as soon as the reply is whole asks this instead of waiting out the
// silence that otherwise ends a reply.
class TReplyEnd {
   public:
    // True when the bytes held form a whole reply to the request just sent (never the request's own
    // echo). Later bytes may still extend them: a serial port waits a short guard silence first.
    virtual bool Whole(std::span<const uint8_t> held) const = 0;
    // True when the bytes held end with the check value of what precedes them: the rule of the TCP
    // converter's port, which ends a read on it whatever the line.
    virtual bool EndsWithCheck(std::span<const uint8_t> held) const = 0;
    // Whether a serial port may end a whole reply after its guard silence instead of the full interval.
    bool FastEnd() const { return fastEnd_; }
    void SetFastEnd(bool on) { fastEnd_ = on; }
    // Set by a port that ended the read early because the reply was whole.
    bool EndedEarly() const { return endedEarly_; }
    void NoteEndedEarly() { endedEarly_ = true; }
    void Rearm() { endedEarly_ = false; }

   protected:
    ~TReplyEnd() = default;

   private:
    bool fastEnd_ = false;
    bool endedEarly_ = false;
};

class TPort {
   public:
    virtual ~TPort() = default;
    // Make the port usable; returns the idle seconds after which the caller drops the line (0: never).
    // Opening an open port is harmless. Raises TError on failure.
    virtual int Open() = 0;
    virtual int ComNumber() const { return 0; }
    virtual void Close() {}
    // Returns the bytes written; anything but len is a failed transmission.
    virtual int Write(const uint8_t* buf, int len) = 0;
    // Returns the bytes received (0: nothing, or the port is closed). timeoutMs 0: the port's own.
    // With end, the read may also end as soon as end says the bytes held are a whole reply.
    virtual int Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end = nullptr) = 0;
    virtual void Purge() {}
    virtual PortKind Kind() const = 0;
    // other is known to be of the same kind.
    virtual bool SameSettings(const TPort& other) const = 0;

    bool IsSamePort(const TPort& other) const { return Kind() == other.Kind() && SameSettings(other); }
};

class TUnknownPort final : public TPort {
   public:
    int Open() override;
    int Write(const uint8_t*, int) override { return 0; }
    int Read(uint8_t*, int, unsigned, TReplyEnd*) override { return 0; }
    PortKind Kind() const override { return PortKind::Unknown; }
    bool SameSettings(const TPort&) const override { return true; }
};

}  // namespace tsk
