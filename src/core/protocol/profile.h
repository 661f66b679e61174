#pragma once
// Connection profiles: one line of text naming a transport, its addressing and its parameters,
// for example "Щит 3=RS485[5,2,,1](3,19200)" or "Opto[0,0,1234????,0](1)".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/connection/port.h"

namespace tsk {

struct TProfileFields {
    std::string name;
    uint8_t address = 0;
    uint8_t repeats = 0;
    std::string serialNumber;  // empty: network addressing
    int extended = 0;          // 0 or 1
};

struct TParsedProfile {
    std::unique_ptr<TPort> port;  // built, not opened
    TProfileFields fields;
    std::string typeName;
    std::string params;
};

// The parts of a profile line: the name before the first "=" (empty without one) and the definition after
// it (the whole line without a name).
std::string_view ProfileName(std::string_view line);
std::string_view ProfileDefinition(std::string_view line);
// What a list of profiles shows for a line: its name, or the whole line when the name is missing or empty.
std::string_view ProfileDisplayText(std::string_view line);
// The kind of port a line names (the type at the start of its definition); PortKind::Unknown for none.
PortKind ProfilePortKind(std::string_view line);
// The network address a line holds, for showing: also that of a line this build cannot open (a port type
// it lacks), read from its "[n,...]" part; 0 when the line holds none or none that reads as 0..255.
uint8_t ShownProfileAddress(const std::string& line);

// Raises TError "Ошибка создания соединения '...'" for an unknown type or an unclosed bracket, and with
// the field and its range after it for an address or a repeat count outside 0..255;
// the port's own parameter errors pass through.
TParsedProfile ParseProfile(const std::string& profileText);

// The canonical text of a profile: name and "=" only with a name, the addressing part only when it
// says something, the parameters only when not empty.
std::string ComposeProfile(const TProfileFields& fields, std::string_view typeName, std::string_view params);

}  // namespace tsk
