/*
 * Runs the device commands of the command-line tool and turns their outcome into exit codes.
 * RunDeviceCommand rejects unknown commands and badly sized exchange requests, gets a parsed
 * profile from CheckedProfile, then runs the command inside a TDeviceSession, where RunOnDevice
 * dispatches by name. The profile comes from --profile, from a named connection in the profile
 * list file, or is composed from --port and the addressing options. SetupError marks errors found
 * before anything was sent, which CheckedProfile prints and reports as exit code 1; errors during
 * the session give 2, or 3 when the device refused.
 */
#include "cli/cli_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/trace_printer.h"
#include "core/connection/com_names.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/device.h"
#include "core/protocol/device_clock.h"
#include "core/protocol/device_date_time.h"
#include "core/protocol/device_exception.h"
#include "core/protocol/device_session.h"
#include "core/protocol/frame.h"
#include "core/protocol/profile.h"
#include "core/protocol/profile_list.h"

namespace tsk::cli {
namespace {

// Authorization used before a write: the factory main password, then ask for the main password.
constexpr uint8_t kAuthorizeForWrite = 5;

// An error found before anything was sent: the settings or the profile, not the line.
struct SetupError {
    // Only a message: CheckedProfile prints it and returns nullopt.
    std::string message;
};

// The first source given wins; ParseCliOptions already rejects more than one.
std::string ResolveProfile(const TCliOptions& o) {
    if (!o.profile.empty()) return o.profile;
    if (!o.connection.empty()) {
        TLoadedProfiles list;
        try {
            // A list file that cannot be loaded becomes a SetupError, so it exits 1 instead of
            // counting as a line failure.
            list = LoadProfileList(kProfileListFile);
        } catch (const TError& e) {
            throw SetupError{e.what()};
        }
        // An empty result means no connection of that name.
        std::string profile = FindProfile(list.profiles, o.connection);
        if (profile.empty()) {
            throw SetupError{"Соединение '" + o.connection + "' не найдено в файле " + kProfileListFile};
        }
        return profile;
    }
    // Reached only when none of the three sources was given.
    if (o.port.empty()) throw TUsageError{"give --profile, --connection or --port"};
    TProfileFields fields;
    // ParseCliOptions bounded address and repeats to 0..255, so the casts keep their value.
    fields.address = static_cast<uint8_t>(o.netAddress);
    fields.repeats = static_cast<uint8_t>(o.repeats);
    fields.serialNumber = o.serialNumber;
    fields.extended = o.extended ? 1 : 0;
    // --port is a type name and its parameter part as in a profile line: split it with the profile parser.
    TParsedProfile port;
    try {
        port = ParseProfile(o.port);
    } catch (const TError& e) {
        throw SetupError{e.what()};
    }
    return ComposeProfile(fields, port.typeName, port.params);
}

// Appends the bytes of each argument from index from on, in order; an argument that parses to
// nothing or fails to parse is a usage error.
std::vector<uint8_t> HexArguments(const std::vector<std::string>& arguments, size_t from) {
    std::vector<uint8_t> bytes;
    for (size_t i = from; i < arguments.size(); ++i) {
        const auto parsed = ParseHexBytes(arguments[i]);
        if (!parsed || parsed->empty()) {
            throw TUsageError{"'" + arguments[i] + "' is not a two-digit hexadecimal byte"};
        }
        bytes.insert(bytes.end(), parsed->begin(), parsed->end());
    }
    return bytes;
}

void PrintHexLine(const uint8_t* bytes, size_t count) {
    std::printf("%s\n", FormatHex(bytes, count).c_str());
}

// Both bounds are inclusive.
void RequireArguments(const TCliOptions& o, size_t least, size_t most, const char* shape) {
    if (o.arguments.size() < least || o.arguments.size() > most) {
        throw TUsageError{o.command + ": expected " + shape};
    }
}

int Exchange(TDevice& device, const TCliOptions& o) {
    const auto bytes = HexArguments(o.arguments, 0);
    TExchangeOptions options;
    options.timeoutMs = o.timeoutMs;
    const TReply reply = device.Connection().Exchange(bytes, options);
    // The status byte comes first, then the data bytes after one space, when there are any.
    std::string line = FormatHex(&reply.status, 1);
    if (!reply.data.empty()) line += " " + FormatHex(reply.data.data(), reply.data.size());
    std::printf("%s\n", line.c_str());
    return kExitOk;
}

// With INDEX the indexed read is used without the timeout option; without it the plain read gets
// o.timeoutMs, and both print LastReply.
int Read(TDevice& device, const TCliOptions& o) {
    RequireArguments(o, 1, 2, "PARAM [INDEX]");
    const auto parameter = static_cast<uint8_t>(ParseNumber("PARAM", o.arguments[0].c_str(), 0, 255));
    if (o.arguments.size() == 2) {
        const auto index = static_cast<uint8_t>(ParseNumber("INDEX", o.arguments[1].c_str(), 0, 255));
        device.ReadParameterIndexed(parameter, index);
    } else {
        device.ReadParameter(parameter, o.timeoutMs);
    }
    const auto reply = device.LastReply();
    PrintHexLine(reply.data(), reply.size());
    return kExitOk;
}

int Write(TDevice& device, const TCliOptions& o) {
    RequireArguments(o, 3, 255, "PARAM INDEX HEX...");
    const auto parameter = static_cast<uint8_t>(ParseNumber("PARAM", o.arguments[0].c_str(), 0, 255));
    const auto index = static_cast<uint8_t>(ParseNumber("INDEX", o.arguments[1].c_str(), 0, 255));
    const auto data = HexArguments(o.arguments, 2);
    // Authorization comes before the write; EndSession is reached only when the write did not
    // throw.
    device.Authorize(kAuthorizeForWrite);
    device.WriteParameter(parameter, index, data.data(), data.size(), o.timeoutMs);
    device.EndSession();
    return kExitOk;
}

void PrintDateTime(const TDateTimeParts& t) {
    std::printf("%04d-%02d-%02d %02d:%02d:%02d\n", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// LEVEL is 0 or 1; the level and new text go to the ui before ChangePassword is called with an
// empty string.
int Passwd(TDevice& device, const TCliOptions& o, TTerminalUi& ui) {
    RequireArguments(o, 2, 2, "LEVEL NEW");
    const int level = ParseNumber("LEVEL", o.arguments[0].c_str(), 0, 1);
    if (o.arguments[1].empty()) throw TUsageError{"passwd: the new password is empty"};
    ui.SetPasswordChange(TPasswordChange{o.arguments[1], level});
    device.ChangePassword("");
    return kExitOk;
}

int RunOnDevice(TDevice& device, const TCliOptions& o, TTerminalUi& ui) {
    const std::string& c = o.command;
    if (c == "exchange") return Exchange(device, o);
    if (c == "read") return Read(device, o);
    if (c == "write") return Write(device, o);
    if (c == "passwd") return Passwd(device, o, ui);
    // Every remaining command takes no arguments, checked before the device is touched.
    if (!o.arguments.empty()) throw TUsageError{c + " takes no arguments"};
    if (c == "identify") {
        const int kind = device.Identify();
        // The type word as four hexadecimal digits, then the kind number in decimal.
        std::printf("%04X %d\n", device.DeviceType(), kind);
    } else if (c == "version") {
        std::printf("%d\n", device.ReadSoftwareVersion());
    } else if (c == "time") {
        PrintDateTime(DecodeDeviceDateTimeParts(ReadDeviceClock(device)));
    } else if (c == "synctime") {
        // Prints the date and time SyncDeviceClock returns for the clock it set.
        PrintDateTime(SplitDateTime(SyncDeviceClock(device)));
    }
    return kExitOk;
}

// Must name exactly the commands RunOnDevice handles; any other name would fall through there with
// exit code 0.
bool IsDeviceCommand(const std::string& c) {
    for (const char* known :
         {"exchange", "identify", "version", "read", "write", "time", "synctime", "passwd"}) {
        if (c == known) return true;
    }
    return false;
}

}  // namespace

// One line per port: COM number, tab, device path, and a by-id name after another tab when there
// is one.
int ListPorts() {
    for (const auto& entry : EnumerateComPorts()) {
        std::printf("COM%d\t%s", entry.number, entry.path.c_str());
        if (!entry.byId.empty()) std::printf("\t%s", entry.byId.c_str());
        std::printf("\n");
    }
    return kExitOk;
}

std::optional<std::string> CheckedProfile(const TCliOptions& o) {
    try {
        std::string profile = ResolveProfile(o);
        // The resolved profile is parsed once here so its errors are reported before a line is
        // opened.
        ParseProfile(profile);  // a bad profile or parameter text is a setup error, not a line failure
        return profile;
    } catch (const SetupError& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return std::nullopt;
}

int RunDeviceCommand(const TCliOptions& o, TTerminalUi& ui) {
    if (!IsDeviceCommand(o.command)) throw TUsageError{"unknown command '" + o.command + "'"};
    // Checked before the profile and the line, so a short, long or non-hexadecimal request is a
    // usage error.
    if (o.command == "exchange") {
        const size_t bytes = HexArguments(o.arguments, 0).size();
        if (bytes < 2) throw TUsageError{"exchange: give at least the command byte and the parameter byte"};
        if (bytes > kMaxCommandAnyLayout) throw TUsageError{"exchange: the request is too long for one frame"};
    }
    const std::optional<std::string> checked = CheckedProfile(o);
    if (!checked) return kExitUsage;
    const std::string& profile = *checked;
    // The preset password reaches the ui before the session, which may prompt for one.
    if (o.password) ui.SetPresetPassword(*o.password);

    TDevice device;
    TTracePrinter trace;
    // The printer lives on the stack until return, past Close, so frames of the hang-up are
    // printed too.
    if (o.trace) device.Connection().SetTrace(&trace);
    device.SetPhase(o.phase);
    TDeviceSession session(device);
    int code = kExitOk;
    try {
        session.Run(profile, [&] {
            device.SetControllerMode(o.controllerMode);
            code = RunOnDevice(device, o, ui);
        });
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // A refusal of the device, also one passed on as a general error, is not a failed line.
        const bool refused = dynamic_cast<const TDeviceException*>(&e) != nullptr ||
                             dynamic_cast<const TDeviceRefusal*>(&e) != nullptr;
        // Device refusals, also those wrapped as a general error, give 3; any other TError gives
        // 2.
        code = refused ? kExitRefused : kExitFailed;
    }
    // The program ends here: a call the modem would hold is hung up now.
    session.Close();
    // Done after Close, so frames exchanged while closing are included.
    device.Connection().WipeFrames();
    return code;
}

}  // namespace tsk::cli
