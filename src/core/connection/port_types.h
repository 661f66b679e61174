#pragma once
// The port type table: the type names that stand in profile lines, in the order they are tried,
// and the construction of a port from a type and its parameter text.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/connection/port.h"
#include "core/error.h"

namespace tsk {

struct TPortTypeEntry {
    const char* name;  // UTF-8
    PortKind kind;
};

std::span<const TPortTypeEntry> PortTypeTable();

// The first type name (in table order) that stands at the very first character of text, or nullptr.
// "CLOU" is tried before "CL", so "CLOU..." is never kind 8.
const TPortTypeEntry* MatchPortType(std::string_view text);

// A port type that this build cannot create yet; the profile itself is well formed.
class TUnsupportedPortType : public TError {
public:
    using TError::TError;
};

// Builds (does not open) the port of a kind from its parameter text; the constructor's own errors pass
// through.
std::unique_ptr<TPort> CreatePort(PortKind kind, std::string_view params);


}  // namespace tsk
