// tsk550-cli: the core from a terminal, for people, scripts and end-to-end tests.
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/cli_search.h"
#include "cli/terminal_ui.h"
#include "core/error.h"
#include "core/settings_path.h"
#include "core/text/text_file.h"

using namespace tsk;
using namespace tsk::cli;

namespace {

// A settings file named on the command line is one the user means: it must be there and readable, where
// a missing default file only means the defaults.
void CheckNamedSettingsFile(const std::string& path) { ReadTextFileLines(path); }

int Run(TCliOptions& o, TTerminalUi& ui) {
    if (!o.configFile.empty()) {
        CheckNamedSettingsFile(o.configFile);
        SetSettingsFilePath(o.configFile);
    }
    if (o.command == "ports") return ListPorts();
    if (o.command == "search") return RunSearch(o);
    return RunDeviceCommand(o, ui);
}

}  // namespace

int main(int argc, char** argv) {
    TTerminalUi ui;
    SetUserInterface(&ui);
    TCliOptions o;
    int code = kExitOk;
    try {
        o = ParseCliOptions(argc, argv);
        code = Run(o, ui);
    } catch (const TUsageError& e) {
        if (e.help) {
            std::fputs(kUsage, stdout);
        } else {
            if (!e.message.empty()) std::fprintf(stderr, "tsk550-cli: %s\n", e.message.c_str());
            std::fputs(kUsage, stderr);
            code = kExitUsage;
        }
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = kExitUsage;
    }
    WipePasswords(o);
    ui.WipePasswords();
    SetUserInterface(nullptr);
    return code;
}
