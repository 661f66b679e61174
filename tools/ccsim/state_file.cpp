/*
 * Reads and writes the editable device state text. ParseStateText sends each line to ApplyLine,
 * which handles address and serial itself. Protect, clock_offset, password and error lines go to
 * ApplyDeviceLine. Anything else must be a controller or meter parameter value. A bad line leaves
 * the state untouched and is recorded with its 1-based number. FormatStateText writes the same
 * line names, and SaveStateFile/LoadStateFile wrap the two around a file.
 */
#include "ccsim/state_file.h"

#include <charconv>
#include <ostream>

#include "ccsim/parse_util.h"
#include "core/hex.h"
#include "core/text/atomic_save.h"
#include "core/text/text_file.h"

namespace ccsim {
namespace {

// Splits on spaces and tabs, collapsing runs of them: "password \t 1" gives "password" and "1",
// and a blank text gives no words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > pos) words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// A parameter number: decimal, or hexadecimal after "0x".
std::optional<uint32_t> ParseParameter(std::string_view text) {
    // Without a prefix, decimal up to 255. With "0x", the rest must be hex with nothing left over
    // and at most 255: "0x55" is 85, while "0x" alone or "0x1FF" is refused.
    if (!text.starts_with("0x") && !text.starts_with("0X")) return ParseUnsigned(text, 255);
    text.remove_prefix(2);
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 255)
        return std::nullopt;
    return value;
}

std::optional<int64_t> ParseSigned(std::string_view text) {
    int64_t value = 0;
    // The plus sign is stripped by hand because from_chars takes a leading minus but not a plus;
    // "+" alone leaves an empty text and is refused.
    if (text.starts_with('+')) text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The lines for passwords, write protection, the clock and forced refusals.
std::optional<std::string> ApplyDeviceLine(std::string_view name, std::string_view value,
                                           DeviceState& state) {
    // nullopt means the name is not a device line and ApplyLine tries other forms; an empty string
    // means applied; any other text is the problem.
    if (name == "protect") {
        const auto on = ParseUnsigned(value, 1);
        if (!on) return "protect must be 0 or 1";
        state.writeProtect = *on == 1;
        return std::string();
    }
    if (name == "clock_offset") {
        const auto seconds = ParseSigned(value);
        if (!seconds) return "clock_offset must be a whole number of seconds";
        state.clockOffsetSeconds = *seconds;
        return std::string();
    }
    const auto words = Words(name);
    // Only two-word names reach here, e.g. "password 1" or "error 0x55".
    if (words.size() != 2) return std::nullopt;
    if (words[0] == "password") {
        const auto level = ParseUnsigned(words[1], 1);
        const auto bytes = tsk::ParseHexBytes(value);
        if (!level || !bytes || bytes->size() != kPasswordLength) {
            return "expected password 0|1 = eight hex bytes such as 32 34 36 38 31 33 35 37";
        }
        // The level limit of 1 keeps the index within the two passwords, and the size check makes
        // the copy fill exactly one password.
        std::copy(bytes->begin(), bytes->end(), state.passwords[*level].begin());
        return std::string();
    }
    if (words[0] == "error") {
        const auto parameter = ParseParameter(words[1]);
        const auto status = ParseUnsigned(value, 255);
        // Status 0 is refused here: a forced status must be 1..255.
        if (!parameter || !status || *status == 0) return "expected error PARAMETER = STATUS 1..255";
        state.forcedStatus[static_cast<uint8_t>(*parameter)] = static_cast<uint8_t>(*status);
        return std::string();
    }
    return std::nullopt;
}

// Applies one line to state; returns what is wrong with it, or an empty string.
std::string ApplyLine(std::string_view line, DeviceState& state) {
    // Everything from the first '#' is a comment, so a value can never contain '#'.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) return {};
    // The first '=' splits name from value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "expected NAME = VALUE";
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));

    if (name == "address") {
        const auto address = ParseUnsigned(value, 255);
        if (!address) return "address must be 0..255";
        state.identity.netAddress = static_cast<uint8_t>(*address);
        return {};
    }
    if (name == "serial") {
        if (!IsValidSerialNumber(value)) return "serial must be 8 printable characters other than '?'";
        state.identity.serialNumber = ToSerialNumber(value);
        return {};
    }

    // An applied device line returns an empty string here, which the caller counts as no problem.
    if (auto problem = ApplyDeviceLine(name, value, state)) return *problem;

    const auto words = Words(name);
    // E.g. "meter 0 0 = 01 01" sets parameter 0, index 0 of the meter to two bytes; unlike error
    // lines, parameter and index go through ParseUnsigned only.
    if (words.size() != 3 || (words[0] != "controller" && words[0] != "meter")) {
        return "expected address, serial, protect, clock_offset, password LEVEL, error PARAMETER, "
               "or controller|meter PARAMETER INDEX";
    }
    const auto parameter = ParseUnsigned(words[1], 255);
    const auto index = ParseUnsigned(words[2], 255);
    if (!parameter || !index) return "parameter and index must be 0..255";
    const auto bytes = tsk::ParseHexBytes(value);
    if (!bytes) return "value must be hex bytes such as 30 35 31 32";
    if (bytes->size() > kMaxValueLength)
        return "value longer than " + std::to_string(kMaxValueLength) + " bytes";
    const Target target = words[0] == "controller" ? Target::Controller : Target::Meter;
    // A later line for the same target, parameter and index replaces the earlier value.
    state.parameters[{target, static_cast<uint8_t>(*parameter), static_cast<uint8_t>(*index)}] = *bytes;
    return {};
}

}  // namespace

StateText ParseStateText(const std::vector<std::string>& lines) {
    StateText result;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string problem = ApplyLine(lines[i], result.state);
        // i + 1 turns the vector position into the 1-based line number.
        if (!problem.empty()) result.problems.push_back({i + 1, std::move(problem)});
    }
    return result;
}

std::string FormatStateText(const DeviceState& state) {
    std::string text = "# ccsim device state: target parameter index = value bytes (hex)\n";
    text += "address = " + std::to_string(state.identity.netAddress) + "\n";
    text +=
        "serial = " + std::string(state.identity.serialNumber.begin(), state.identity.serialNumber.end()) +
        "\n";
    text += "protect = " + std::string(state.writeProtect ? "1" : "0") + "\n";
    text += "clock_offset = " + std::to_string(state.clockOffsetSeconds) + "\n";
    // Every password level is written, followed by the forced statuses with decimal parameter
    // numbers and then every stored value.
    for (size_t level = 0; level < state.passwords.size(); ++level) {
        const Password& password = state.passwords[level];
        text += "password " + std::to_string(level) + " = " +
                tsk::FormatHex(password.data(), password.size()) + "\n";
    }
    for (const auto& [parameter, status] : state.forcedStatus) {
        text += "error " + std::to_string(parameter) + " = " + std::to_string(status) + "\n";
    }
    for (const auto& [key, value] : state.parameters) {
        text += std::string(TargetName(key.target)) + " " + std::to_string(key.parameter) + " " +
                std::to_string(key.index) + " =";
        // An empty value leaves the line ending at "=".
        if (!value.empty()) text += " " + tsk::FormatHex(value.data(), value.size());
        text += "\n";
    }
    return text;
}

std::optional<DeviceState> LoadStateFile(const std::string& path, std::ostream& errors) {
    const auto lines = tsk::ReadTextFileLinesIfExists(path);
    // A missing file gives nullopt. A file with bad lines still gives a state, built from the
    // lines that were kept.
    if (!lines) return std::nullopt;
    StateText parsed = ParseStateText(*lines);
    for (const StateProblem& problem : parsed.problems) {
        errors << path << ":" << problem.line << ": " << problem.message << " (line skipped)\n";
    }
    return std::move(parsed.state);
}

void SaveStateFile(const std::string& path, const DeviceState& state) {
    // The whole text is formatted first and then saved in one AtomicSave call.
    tsk::AtomicSave(path, FormatStateText(state));
}

}  // namespace ccsim
