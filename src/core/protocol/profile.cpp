#include "core/protocol/profile.h"

#include "core/connection/port_types.h"
#include "core/connection/str_prm.h"
#include "core/error.h"
#include "core/protocol/connection.h"

namespace tsk {
namespace {

[[noreturn]] void BadProfile(std::string_view withoutName) {
    throw TError("Ошибка создания соединения '" + std::string(withoutName) + "'");
}

// Splits "name=rest"; without "=" the name is empty and rest is the whole text.
std::pair<std::string_view, std::string_view> SplitName(std::string_view text) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return {std::string_view(), text};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

}  // namespace

ParsedProfile ParseProfile(const std::string& profileText) {
    ParsedProfile result;
    const auto [name, afterName] = SplitName(profileText);
    result.fields.name = std::string(name);

    const PortTypeEntry* type = MatchPortType(afterName);
    if (!type) BadProfile(afterName);
    result.typeName = type->name;
    std::string_view rest = afterName.substr(result.typeName.size());

    if (rest.starts_with('[')) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) BadProfile(afterName);
        TStrPrm fields(rest.substr(1, close - 1));
        fields.ReadByte(result.fields.address);
        fields.ReadByte(result.fields.repeats);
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

std::string ComposeProfile(const ProfileFields& fields, std::string_view typeName, std::string_view params) {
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
    ParsedProfile profile = ParseProfile(profileText);
    TPort& port = AdoptPort(std::move(profile.port));
    // An error from Open leaves the addressing of the previous profile in force.
    const int holdSeconds = port.Open();
    profileName_ = profile.fields.name;
    netAddress_ = profile.fields.address;
    repeats_ = profile.fields.repeats;
    extendedMode_ = profile.fields.extended;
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
    const std::string head = std::string(name) + "=";
    const std::string number = std::to_string(address);
    const size_t open = rest.find('[');
    if (open != std::string_view::npos) {
        const size_t end = rest.find_first_of(",]", open + 1);
        const std::string_view tail =
            end == std::string_view::npos ? std::string_view("]") : rest.substr(end);
        return head + std::string(rest.substr(0, open)) + "[" + number + std::string(tail);
    }
    const size_t paren = rest.find('(');
    const std::string_view type = paren == std::string_view::npos ? rest : rest.substr(0, paren);
    const std::string_view tail = paren == std::string_view::npos ? std::string_view() : rest.substr(paren);
    return head + std::string(type) + "[" + number + "]" + std::string(tail);
}

}  // namespace tsk
