/*
 * Maps the port type names of profile lines to port kinds and builds the matching port object
 * without opening it. MatchPortType tries the table entries in order as prefixes of the text, and
 * CreatePort switches on the kind. A kind that falls out of the switch is looked up in the table:
 * a named kind raises TUnsupportedPortType, and the rest, Com and Unknown, get the placeholder
 * port.
 */
#include "core/connection/port_types.h"

#include <array>

#include "core/connection/clou_socket.h"
#include "core/connection/com_variants.h"
#include "core/connection/modem.h"
#include "core/connection/xport.h"
#include "core/error.h"
#include "core/settings_path.h"

namespace tsk {
namespace {

// Order matters because matching stops at the first prefix: "CLOU" must come before "CL", or a
// line starting with "CLOU" would match CL.
constexpr std::array<TPortTypeEntry, 9> kPortTypes = {{
    {"Opto", PortKind::Opto},
    {"RS232", PortKind::RS232},
    {"RS485", PortKind::RS485},
    {"MBUS", PortKind::MBUS},
    {"Модем", PortKind::Modem},
    {"PLCModem", PortKind::PLCModem},
    {"CLOU", PortKind::Clou},
    {"CL", PortKind::CL},
    {"XPort", PortKind::XPort},
}};

}  // namespace

std::span<const TPortTypeEntry> PortTypeTable() { return kPortTypes; }

const TPortTypeEntry* MatchPortType(std::string_view text) {
    for (const auto& entry : kPortTypes) {
        if (text.starts_with(entry.name)) return &entry;
    }
    return nullptr;
}

std::unique_ptr<TPort> CreatePort(PortKind kind, std::string_view params) {
    switch (kind) {
        case PortKind::Opto: return std::make_unique<TOpto>(params);
        case PortKind::RS232: return std::make_unique<TRS232>(params);
        case PortKind::RS485: return std::make_unique<TRS485>(params);
        case PortKind::MBUS: return std::make_unique<TMBUS>(params);
        case PortKind::PLCModem: return std::make_unique<TPLCModem>(params);
        case PortKind::CL: return std::make_unique<TCL>(params);
        case PortKind::XPort: return std::make_unique<TXPort>(params);
        case PortKind::Modem: return std::make_unique<TModem>(params);
        // Unlike the other kinds, the Clou port is built by a factory that also receives the
        // settings file path.
        case PortKind::Clou: return CreateClouPort(params, SettingsFilePath());
        case PortKind::Com:
        case PortKind::Unknown: break;
    }
    for (const auto& entry : kPortTypes) {
        if (entry.kind == kind)
            throw TUnsupportedPortType(std::string("Тип порта \"") + entry.name +
                                       "\" пока не поддерживается");
    }
    return std::make_unique<TUnknownPort>();
}

}  // namespace tsk
