#pragma once
// The profile types that run over a plain COM port. They differ only in their defaults, their kind
// and, for the optical probe, in line settings that cannot be changed.
#include <string_view>

#include "core/connection/com.h"

namespace tsk {

class TRS232 : public TCom {
   public:
    explicit TRS232(std::string_view params);
    // A complete record, taken as it is (the dial-up modem reaches its modem this way).
    explicit TRS232(const SerialSettings& settings) : TCom(settings) {}
    static SerialSettings Defaults();
    PortKind Kind() const override { return PortKind::RS232; }
    int ComNumber() const override { return settings_.portNumber; }
};

// Optical probe powered from DTR and RTS: 2400 baud, even parity, 1 stop bit are fixed.
class TOpto : public TCom {
   public:
    explicit TOpto(std::string_view params);
    static SerialSettings Defaults();
    PortKind Kind() const override { return PortKind::Opto; }
    int ComNumber() const override { return settings_.portNumber; }
};

// RS-485 adapter powered from the line.
class TRS485 : public TCom {
   public:
    explicit TRS485(std::string_view params);
    static SerialSettings Defaults();
    PortKind Kind() const override { return PortKind::RS485; }
    int ComNumber() const override { return settings_.portNumber; }
};

class TMBUS : public TComWithEcho {
   public:
    using TComWithEcho::TComWithEcho;
    PortKind Kind() const override { return PortKind::MBUS; }
};

class TCL : public TComWithEcho {
   public:
    using TComWithEcho::TComWithEcho;
    PortKind Kind() const override { return PortKind::CL; }
};

// Power-line modem: slow, with longer time limits.
class TPLCModem : public TCom {
   public:
    explicit TPLCModem(std::string_view params);
    static SerialSettings Defaults();
    PortKind Kind() const override { return PortKind::PLCModem; }
};

}  // namespace tsk
