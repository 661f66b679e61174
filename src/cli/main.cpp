// tsk550-cli: the core from a terminal, for people, scripts and end-to-end tests.
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/cli_search.h"
#include "cli/terminal_ui.h"
#include "core/error.h"
#include "core/settings_path.h"

using namespace tsk;
using namespace tsk::cli;

int main(int argc, char** argv) {
    TTerminalUi ui;
    SetUserInterface(&ui);
    try {
        const CliOptions o = ParseCliOptions(argc, argv);
        if (!o.configFile.empty()) SetSettingsFilePath(o.configFile);
        if (o.command == "ports") return ListPorts();
        if (o.command == "search") return RunSearch(o);
        return RunDeviceCommand(o, ui);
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
