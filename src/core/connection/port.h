#pragma once
// The port interface every transport implements, and the placeholder port.
#include <cstdint>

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
    virtual int Read(uint8_t* buf, int max, unsigned timeoutMs) = 0;
    virtual void Purge() {}
    virtual int BlockLimit() const { return 254; }
    virtual PortKind Kind() const = 0;
    // other is known to be of the same kind.
    virtual bool SameSettings(const TPort& other) const = 0;

    bool IsSamePort(const TPort& other) const { return Kind() == other.Kind() && SameSettings(other); }
};

class TUnknownPort final : public TPort {
   public:
    int Open() override;
    int Write(const uint8_t*, int) override { return 0; }
    int Read(uint8_t*, int, unsigned) override { return 0; }
    PortKind Kind() const override { return PortKind::Unknown; }
    bool SameSettings(const TPort&) const override { return true; }
};

}  // namespace tsk
