// tsk550-cli: the core from a terminal, for people, scripts and end-to-end tests.
// Exit codes: 0 success, 1 usage, settings or parameter-text error, 2 the exchange (or the line) failed.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/terminal_ui.h"
#include "core/connection/com_names.h"
#include "core/connection/port_types.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/connection.h"
#include "core/settings_path.h"

using namespace tsk;
using namespace tsk::cli;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailed = 2;

class TStderrTrace : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override {
        std::fprintf(stderr, "> %s\n", FormatHex(bytes, count).c_str());
    }
    void ReplyReceived(const uint8_t* bytes, size_t count) override {
        std::fprintf(stderr, "< %s\n", FormatHex(bytes, count).c_str());
    }
};

int ListPorts() {
    for (const auto& entry : EnumerateComPorts()) {
        std::printf("COM%d\t%s", entry.number, entry.path.c_str());
        if (!entry.byId.empty()) std::printf("\t%s", entry.byId.c_str());
        std::printf("\n");
    }
    return kExitOk;
}

std::vector<uint8_t> RequestBytes(const std::vector<std::string>& arguments) {
    std::vector<uint8_t> request{0x00};  // the placeholder the addressing header replaces
    for (const auto& argument : arguments) {
        const auto bytes = ParseHexBytes(argument);
        if (!bytes) throw UsageError{"exchange: '" + argument + "' is not a two-digit hexadecimal byte"};
        request.insert(request.end(), bytes->begin(), bytes->end());
    }
    if (request.size() < 3)
        throw UsageError{"exchange: give at least the command byte and the parameter byte"};
    if (request.size() > 240) throw UsageError{"exchange: the request is too long for one frame"};
    return request;
}

int RunExchange(const CliOptions& o) {
    if (o.port.empty()) throw UsageError{"exchange needs --port 'TYPE(PARAMS)'"};
    const std::vector<uint8_t> request = RequestBytes(o.arguments);

    TConnection connection;
    std::unique_ptr<TPort> port;
    try {
        const PortText text = ParsePortText(o.port);
        port = CreatePort(text.type->kind, text.params);
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kExitUsage;
    }
    connection.AdoptPort(std::move(port));
    connection.SetNetAddress(static_cast<uint8_t>(o.netAddress));
    if (!o.serialNumber.empty()) {
        connection.SetSerialAddressing(true);
        connection.SetSerialNumber(o.serialNumber);
    }
    connection.SetExtendedMode(o.extended ? 1 : 0);
    connection.SetRepeats(o.repeats);
    connection.SetControllerMode(o.controllerMode);
    TStderrTrace trace;
    if (o.trace) connection.SetTrace(&trace);

    try {
        connection.Port().Open();
        ExchangeRequest r;
        r.data = request.data();
        r.length = static_cast<uint8_t>(request.size());
        r.timeoutMs = o.timeoutMs;
        const uint8_t status = connection.Exchange(r);
        const size_t dataLength = r.replyLength >= 4 ? r.replyLength - 4u : 0u;
        std::string line = FormatHex(&status, 1);
        if (dataLength > 0) line += " " + FormatHex(r.reply + 4, dataLength);
        std::printf("%s\n", line.c_str());
        connection.Close();
    } catch (const TError& e) {
        connection.Close();
        std::fprintf(stderr, "%s\n", e.what());
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    TTerminalUi ui;
    SetUserInterface(&ui);
    try {
        const CliOptions o = ParseCliOptions(argc, argv);
        if (!o.configFile.empty()) SetSettingsFilePath(o.configFile);
        if (o.command == "ports") return ListPorts();
        if (o.command == "exchange") return RunExchange(o);
        throw UsageError{"unknown command '" + o.command + "'"};
    } catch (const UsageError& e) {
        if (e.help) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (!e.message.empty()) std::fprintf(stderr, "tsk550-cli: %s\n", e.message.c_str());
        std::fputs(kUsage, stderr);
        return kExitUsage;
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kExitUsage;
    }
}
