/*
 * Parses tsk550-cli's command line into TCliOptions and holds its usage text. ParseCliOptions
 * reads options until the first argument that is not one, takes it as the command and the rest as
 * its arguments, then requires at most one profile source and allows the addressing options only
 * with --port. A password comes from --password, --password-file or the environment, tried in that
 * order; HoldSecret is called whenever one is taken, and the copies in argv are wiped.
 * WipePasswords clears the copies held in the options once they are no longer needed.
 */
#include "cli/cli_options.h"

#include <cstring>

#include "core/secret.h"
#include "core/text/integer_text.h"

namespace tsk::cli {

// The exit codes listed here are kExitOk, kExitUsage, kExitFailed and kExitRefused of
// cli_commands.h.
const char* const kUsage =
    "usage: tsk550-cli [--config FILE] (--profile LINE | --connection NAME |\n"
    "                  --port 'TYPE(PARAMS)' [--addr N] [--sn SERIAL] [--ext] [--repeats N])\n"
    "                  [--phase 0..3] [--controller] [--password-file FILE | --password TEXT]\n"
    "                  [--timeout MS] [--trace] COMMAND ...\n"
    "commands:\n"
    "  ports                      one line per COM number: COMn, a tab, the device path\n"
    "  exchange HEX...            one request (command byte, parameter byte, data bytes)\n"
    "  identify                   device type word (hex) and kind number\n"
    "  version                    software version number\n"
    "  read PARAM [INDEX]         reply data as hex\n"
    "  write PARAM INDEX HEX...   authorize, then write the parameter\n"
    "  time                       the device clock, as YYYY-MM-DD HH:MM:SS\n"
    "  synctime                   set the device clock to this computer's clock\n"
    "  passwd LEVEL NEW           change the main (0) or additional (1) password\n"
    "  search [--low TEXT] [--high TEXT] [--count N] [--timeout MS]\n"
    "                             find the controllers on a shared line by serial number: per position\n"
    "                             the lowest and highest character (default 00000000 and 99999999),\n"
    "                             stop after N found (0: all), MS per probe (1..5000, default 300);\n"
    "                             prints each serial number as found, then \"probes: \" and the count\n"
    "PARAM and INDEX are decimal or 0x-prefixed hexadecimal; data bytes are two-digit hexadecimal.\n"
    "The password for a device's prompt: --password-file (its first line; prefer it, or the environment\n"
    "variable TSK550_PASSWORD, to --password, which other users may see while it is being read).\n"
    "Exit codes: 0 done, 1 usage or settings error, 2 the line or the exchange failed, 3 the device "
    "refused.\n";

namespace {

// --port is one type name with its parameter part and nothing more. It is never read as a profile line:
// a "=" or a line break would start another definition, an addressing part would be dropped for the
// options', and text after ")" would be ignored.
void CheckPortText(const std::string& port) {
    // Any of '=', carriage return or line feed is rejected.
    if (port.find_first_of("=\r\n") != std::string::npos) {
        throw TUsageError{"--port: '=' and line breaks have no place in TYPE(PARAMS)"};
    }
    if (port.find('[') != std::string::npos) {
        throw TUsageError{"--port: the addressing goes in --addr, --sn, --ext and --repeats"};
    }
    const size_t close = port.find(')');
    // "RS232(7,9600)" passes and "RS232(7,9600)x" fails; text without ')' passes this check.
    if (close != std::string::npos && close + 1 != port.size()) {
        throw TUsageError{"--port: nothing may follow the closing parenthesis of TYPE(PARAMS)"};
    }
}

}  // namespace

void WipePasswords(TCliOptions& options) {
    if (options.password) Wipe(*options.password);
    // The second argument of passwd is the new password.
    if (options.command == "passwd" && options.arguments.size() == 2) Wipe(options.arguments[1]);
}

// Decimal or 0x-prefixed hexadecimal, within [lo, hi].
int ParseNumber(const std::string& option, const char* text, int lo, int hi) {
    // Example: "0x1F" gives 31, accepted for a range of 0..255; text outside the range is a usage
    // error naming the option.
    const auto value = ParseInteger(text, lo, hi, TBlanks::None);
    if (!value) {
        throw TUsageError{option + ": expected a number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", got '" + text + "'"};
    }
    return static_cast<int>(*value);
}

TCliOptions ParseCliOptions(int argc, char** argv) {
    TCliOptions o;
    int i = 1;
    // Advances i onto the value, so the loop goes on past it; an option given last with no value
    // is a usage error.
    auto value = [&](const std::string& option) -> const char* {
        if (i + 1 >= argc) throw TUsageError{option + " needs a value"};
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--config") {
            o.configFile = value(a);
        } else if (a == "--profile") {
            o.profile = value(a);
        } else if (a == "--connection") {
            o.connection = value(a);
        } else if (a == "--port") {
            o.port = value(a);
            CheckPortText(o.port);
        } else if (a == "--addr") {
            o.netAddress = ParseNumber(a, value(a), 0, 255);
        } else if (a == "--sn") {
            o.serialNumber = value(a);
            // A serial number has 1 to 8 characters.
            if (o.serialNumber.empty() || o.serialNumber.size() > 8)
                throw TUsageError{"--sn: 1 to 8 characters"};
        } else if (a == "--ext") {
            o.extended = true;
        } else if (a == "--repeats") {
            o.repeats = ParseNumber(a, value(a), 0, 255);
        } else if (a == "--phase") {
            o.phase = ParseNumber(a, value(a), 0, 3);
        } else if (a == "--controller") {
            o.controllerMode = true;
        } else if (a == "--password" || a == "--password-file") {
            // Giving either option a second time, or both, is rejected.
            if (o.password) throw TUsageError{"give one of --password and --password-file"};
            HoldSecret();
            if (a == "--password") {
                o.password = value(a);
                // i now points at the value, so the password itself is wiped from argv.
                WipeArgument(argv[i]);
            } else {
                o.password = ReadPasswordFile(value(a));
            }
        } else if (a == "--timeout") {
            o.timeoutMs = ParseNumber(a, value(a), 0, 3600000);
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--help" || a == "-h") {
            // The true flag marks a request for help rather than a mistake.
            throw TUsageError{"", true};
        } else if (a.starts_with("--")) {
            throw TUsageError{"unknown option " + a};
        } else {
            // The first argument not starting with "--" (other than -h) is the command.
            break;
        }
    }
    // The options used up every argument.
    if (i >= argc) throw TUsageError{"no command given"};
    // Each non-empty source counts 1.
    const int sources = !o.profile.empty() + !o.connection.empty() + !o.port.empty();
    if (sources > 1) throw TUsageError{"give one of --profile, --connection and --port"};
    // Values equal to their defaults count as not given, so --addr 0 alone is accepted without
    // --port.
    o.addressingGiven = o.netAddress != 0 || !o.serialNumber.empty() || o.extended || o.repeats != 0;
    if (o.addressingGiven && o.port.empty()) {
        throw TUsageError{
            "--addr, --sn, --ext and --repeats go with --port; a profile carries its own addressing"};
    }
    o.command = argv[i++];
    for (; i < argc; ++i) o.arguments.emplace_back(argv[i]);
    if (o.command == "passwd" && o.arguments.size() == 2) {
        HoldSecret();
        // With exactly two arguments the last argv entry is the new password.
        WipeArgument(argv[argc - 1]);  // the new password
    }
    if (!o.password) {
        // The environment is read only when neither option gave a password.
        o.password = TakeEnvironmentPassword();
        if (o.password) HoldSecret();
    }
    return o;
}

}  // namespace tsk::cli
