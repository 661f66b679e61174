/*
 * Reads and writes connection profiles, lines of the form
 * name=type[address,repeats,serial,extended](params). ParseProfile matches the type, reads the
 * optional bracketed addressing and the parenthesised parameters, and builds an unopened port.
 * ComposeProfile writes the same fields back in canonical form. TConnection::Connect parses a
 * profile, adopts its port, opens it and only then takes over the profile's addressing. The other
 * helpers read or rewrite one part of a line without needing the port type to be available.
 */
#include "core/protocol/profile.h"

#include <algorithm>

#include "core/connection/port_types.h"
#include "core/connection/str_prm.h"
#include "core/error.h"
#include "core/protocol/bench_seat.h"
#include "core/protocol/connection.h"
#include "core/settings_path.h"

namespace tsk {
namespace {

// detail, when given, names the field at fault and follows the profile text.
[[noreturn]] void BadProfile(std::string_view withoutName, std::string_view detail = {}) {
    std::string text = "Ошибка создания соединения '" + std::string(withoutName) + "'";
    if (!detail.empty()) text += ": " + std::string(detail);
    throw TError(text);
}

// Address and repeats: a number outside 0..255 is refused, however long. Taken modulo 256 an address
// typo would reach another device.
uint8_t ReadByteField(TStrPrm& fields, uint8_t current, std::string_view field,
                      std::string_view withoutName) {
    // value starts from the caller's default, and only a kOutOfRange result raises. For example,
    // 300 in the address field throws, and is never stored as 300 % 256 = 44.
    int64_t value = current;
    if (fields.ReadNumber(value, 0, 255) == TStrPrm::Number::kOutOfRange) {
        BadProfile(withoutName, std::string(field) + " вне диапазона 0..255");
    }
    return static_cast<uint8_t>(value);
}

// Splits "name=rest"; without "=" the name is empty and rest is the whole text.
std::pair<std::string_view, std::string_view> SplitName(std::string_view text) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return {std::string_view(), text};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

}  // namespace

std::string_view ProfileName(std::string_view line) { return SplitName(line).first; }

std::string_view ProfileDefinition(std::string_view line) { return SplitName(line).second; }

std::string_view ProfileDisplayText(std::string_view line) {
    const std::string_view name = ProfileName(line);
    return name.empty() ? line : name;
}

PortKind ProfilePortKind(std::string_view line) {
    const TPortTypeEntry* type = MatchPortType(ProfileDefinition(line));
    return type ? type->kind : PortKind::Unknown;
}

uint8_t ShownProfileAddress(const std::string& line) {
    if (line.empty()) return 0;
    // A line this build cannot open still has its address read: any TError from the full parse
    // falls through to a plain scan of the digits after '['.
    try {
        return ParseProfile(line).fields.address;
    } catch (const TError&) {
    }
    const std::string_view definition = ProfileDefinition(line);
    const size_t open = definition.find('[');
    if (open == std::string_view::npos) return 0;
    int address = 0;
    // The digits are read until the first non-digit. "T[12,3]" gives 12; "T[300]" stops once the
    // running value exceeds 255 and gives 0, as does "T[" followed by no digits.
    for (size_t i = open + 1; i < definition.size() && definition[i] >= '0' && definition[i] <= '9'; ++i) {
        address = address * 10 + (definition[i] - '0');
        if (address > 255) return 0;
    }
    return static_cast<uint8_t>(address);
}

TParsedProfile ParseProfile(const std::string& profileText) {
    TParsedProfile result;
    const auto [name, afterName] = SplitName(profileText);
    result.fields.name = std::string(name);

    // No profile at all: the window's selection points at no entry (a list shorter than the stored choice).
    if (profileText.empty()) BadProfile(afterName, "подключение не выбрано");
    const TPortTypeEntry* type = MatchPortType(afterName);
    if (!type) BadProfile(afterName);
    result.typeName = type->name;
    // The matched type name is stripped from the front of the definition, so MatchPortType must
    // have matched it as a prefix of afterName; the addressing and parameters follow directly.
    std::string_view rest = afterName.substr(result.typeName.size());

    if (rest.starts_with('[')) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) BadProfile(afterName);
        TStrPrm fields(rest.substr(1, close - 1));
        result.fields.address = ReadByteField(fields, result.fields.address, "адрес", afterName);
        result.fields.repeats = ReadByteField(fields, result.fields.repeats, "число повторов", afterName);
        // The fields are read in order: address, repeats, serial number, extended flag. Any
        // extended value other than 1 is stored as 0.
        fields.ReadText(result.fields.serialNumber);
        int32_t extended = 0;
        fields.ReadInt(extended);
        result.fields.extended = extended == 1 ? 1 : 0;
        rest.remove_prefix(close + 1);
    }
    if (rest.starts_with('(')) {
        const size_t close = rest.find(')');
        if (close == std::string_view::npos) BadProfile(afterName);
        result.params = std::string(rest.substr(1, close - 1));
    }
    // Anything else after the type or the addressing part is ignored.
    result.port = CreatePort(type->kind, result.params);
    return result;
}

std::string ComposeProfile(const TProfileFields& fields, std::string_view typeName, std::string_view params) {
    std::string text;
    if (!fields.name.empty()) text += fields.name + "=";
    text += typeName;
    const bool serial = !fields.serialNumber.empty();
    if (fields.address != 0 || fields.repeats != 0 || serial || fields.extended == 1) {
        text += "[" + std::to_string(fields.address) + "," + std::to_string(fields.repeats) + ",";
        if (serial) {
            std::string sn = fields.serialNumber.substr(0, 8);
            sn.resize(8, '?');
            text += sn;
        }
        text += fields.extended == 1 ? ",1]" : ",0]";
    }
    if (!params.empty()) text += "(" + std::string(params) + ")";
    return text;
}

int TConnection::Connect(const std::string& profileText) {
    TParsedProfile profile = ParseProfile(profileText);
    // The port is adopted and any bench seat named by the profile is selected before Open, so the
    // seat is in place when the port opens.
    TPort& port = AdoptPort(std::move(profile.port));
    if (NamesBenchSeat(profile.fields.name)) {
        TLocalBenchControl control;
        SelectBenchSeat(profile.fields.name, SettingsFilePath(), control);
    }
    // An error from Open leaves the addressing of the previous profile in force.
    const int holdSeconds = port.Open();
    profileName_ = profile.fields.name;
    netAddress_ = profile.fields.address;
    repeats_ = profile.fields.repeats;
    extendedMode_ = profile.fields.extended;
    // A non-empty serial number switches the connection to serial addressing; an empty one turns
    // serial addressing back off, so nothing of the previous profile's serial mode survives.
    if (!profile.fields.serialNumber.empty()) {
        SetSerialNumber(profile.fields.serialNumber);
        serialAddressing_ = true;
    } else {
        serialAddressing_ = false;
    }
    return holdSeconds;
}

uint8_t TConnection::ProfileAddress(const std::string& profileText) {
    return ParseProfile(profileText).fields.address;
}

std::string TConnection::WithProfileAddress(const std::string& profileText, int address) {
    if (address < 0 || address > 255) return profileText;
    const auto [name, rest] = SplitName(profileText);
    // The head always ends in "=", so a line without a name comes back with an empty name in front
    // of "=".
    const std::string head = std::string(name) + "=";
    const std::string number = std::to_string(address);
    const size_t open = rest.find('[');
    if (open != std::string_view::npos) {
        const std::string type(rest.substr(0, open));
        const size_t close = rest.find(']', open);
        // An addressing part left open ends where the parameters begin; it is closed here, so that the
        // parameters stay parameters.
        const bool closed = close != std::string_view::npos;
        // For "A=T[5,2(3)" the bracket has no ']', so the part ends at '('. The part "5,2" keeps
        // ",2" after its first comma, and address 7 gives "A=T[7,2](3)". With neither ']' nor '('
        // the part runs to the end of the line.
        const size_t end = closed ? close : std::min(rest.find('(', open), rest.size());
        const std::string_view part = rest.substr(open + 1, end - open - 1);
        const size_t comma = part.find(',');
        const std::string_view others =
            comma == std::string_view::npos ? std::string_view() : part.substr(comma);
        return head + type + "[" + number + std::string(others) + "]" +
               std::string(rest.substr(closed ? end + 1 : end));
    }
    const size_t paren = rest.find('(');
    const std::string_view type = paren == std::string_view::npos ? rest : rest.substr(0, paren);
    const std::string_view tail = paren == std::string_view::npos ? std::string_view() : rest.substr(paren);
    // Without a bracket the address alone is inserted before any parameters: "A=T(3)" with 7
    // becomes "A=T[7](3)".
    return head + std::string(type) + "[" + number + "]" + std::string(tail);
}

}  // namespace tsk
