/*
 * Turns the ccsim command line into an Options record and supplies the matching help text.
 * ParseOptions walks argv once and accepts each long option either as "--name=value" or as "--name
 * value". It converts and range-checks each value with ParseUnsigned or with parsers from the
 * device, fault, modem, GSM and bench headers. It then rejects combinations of options that cannot
 * work together. Every usage error surfaces as std::invalid_argument with a message meant for the
 * user. A repeated option overwrites the earlier one, except --bench and --gsm-refuse-write, which
 * accumulate.
 */
#include "ccsim/options.h"

#include <stdexcept>
#include <string_view>

#include "ccsim/bus.h"
#include "ccsim/parse_util.h"

namespace ccsim {

// One literal built from adjacent string pieces; nothing checks it against the branches of
// ParseOptions, so an added or renamed option has to be described here by hand.
std::string UsageText() {
    return "usage: ccsim [--state FILE] [--address N] [--serial SSSSSSSS | --bus SSSSSSSS,...] [--baud N]\n"
           "             [--parity] [--link PATH]\n"
           "             [--tcp PORT] [--echo-line] [--loopback] [--faults LIST] [--precommand-status N]\n"
           "             [--archive full|part|empty] [--gsm-firmware TEXT] [--gsm-modem TEXT]\n"
           "             [--gsm-no-module] [--gsm-no-check-method] [--gsm-refuse-write INDEX[:STATUS]]\n"
           "             [--verbose]\n"
           "       ccsim --modem [--dial LIST] [--modem-behaviour normal|silent|garbage] [--ring-ms N] "
           "[...]\n"
           "       ccsim [--bench PORT:BIND [--bench PORT:BIND]] [--bench-control TITLE[:ANSWER]] [...]\n"
           "\n"
           "Simulates the controller with a meter behind it on a pseudo-terminal. The first line on "
           "standard\n"
           "output is the terminal's path; the simulator runs until SIGTERM or SIGINT.\n"
           "\n"
           "  --state FILE            parameter store, loaded at start if present, rewritten after each "
           "write\n"
           "  --address N             network address 0..255 (default: the state file's, else 5)\n"
           "  --serial SSSSSSSS       serial number, 8 characters (default: the state file's, else "
           "12345678)\n"
           "  --bus SSSSSSSS,...      several devices on the line, one per serial number (all different),\n"
           "                          each with the factory state and the address of --address; replies of\n"
           "                          more than one device to the same frame arrive garbled together (the\n"
           "                          bytes ANDed, as drivers on one line). Not with --state or --serial\n"
           "  --baud N                pace replies at N baud (0: no pacing; default: the client's setting)\n"
           "  --parity                count a parity bit in every character (a pseudo-terminal hides it)\n"
           "  --link PATH             also make PATH a symbolic link to the terminal\n"
           "  --tcp PORT              be a serial-to-Ethernet converter on 127.0.0.1:PORT instead (0: any\n"
           "                          free port); the first output line is then 127.0.0.1:PORT. Bytes pass\n"
           "                          unchanged, replies unpaced, each piece of a split reply in a TCP\n"
           "                          segment of its own. One client at a time: a second connection waits\n"
           "                          unanswered in the listen backlog until the first client disconnects.\n"
           "                          Not with --baud, --parity or --link.\n"
           "  --echo-line             the line echoes every byte it receives, before the reply\n"
           "  --loopback              the line returns every byte; no device answers\n"
           "  --faults LIST           faults for successive frames: KIND[:ARG[:ARG]][*N],... (*: for ever)\n"
           "                          none no-reply bad-crc echo split:PIECES:GAPMS delay:MS wrong-param\n"
           "                          cmd-bit7 status:N garbage:N long:N wrong-seq wrong-length short:N\n"
           "                          (one item per frame addressed to the device, pre-commands included)\n"
           "  --precommand-status N   answer pre-commands with status N (refused unless 0)\n"
           "  --archive full|part|empty\n"
           "                          replace the controller's error and external-action archives\n"
           "                          (parameters 0x0F, 0x10; 33 entries, index 0 the newest, 0xFF, ...\n"
           "                          0xE0 the oldest): every entry written, the 12 newest, or none\n"
           "                          (a cleared entry is ten zero bytes). Without it: the entries the\n"
           "                          state file holds, or full when there is no state file\n"
           "  --gsm-firmware TEXT     the controller's software version text (parameter 0x14), e.g. 0103:\n"
           "                          firmware older than the GSM page's features\n"
           "  --gsm-modem TEXT        the GSM modem's identification (default M95FAR02A08), e.g. UC200T\n"
           "  --gsm-no-module         no GSM module: the capability record says so and every GSM request\n"
           "                          (parameter 0x45) is refused with status 2\n"
           "  --gsm-no-check-method   the password check-method blocks (0x45 index 244, 116) answer status "
           "3\n"
           "  --gsm-refuse-write INDEX[:STATUS]\n"
           "                          writes of GSM block INDEX are refused with STATUS (default 7, busy);\n"
           "                          may be given more than once\n"
           "  --modem                 a Hayes modem on the terminal instead, with the device at the far end\n"
           "                          of each call (AT commands, echo, S7, S12 guard time, +++, ATH, ATO)\n"
           "  --dial LIST             outcomes of successive dials: connect busy no-carrier no-dialtone\n"
           "                          no-dial-tone no-answer error ring silent drop (then connect)\n"
           "  --modem-behaviour B     normal, silent (never answers) or garbage (noise for every command)\n"
           "  --ring-ms N             from the dial to its outcome (default 300)\n"
           "  --bench PORT:BIND       a test-bench seat server on 127.0.0.1:PORT (0: one port per seat,\n"
           "                          BIND + 2s - 2) with 32 seats; seat s of the first server has the\n"
           "                          serial number 1000000s, of the second 2000000s. Given twice: two\n"
           "                          servers. Output: one line 127.0.0.1:PORT/BIND per server\n"
           "  --bench-control TITLE[:ANSWER]\n"
           "                          the bench's control program on its local socket (output: the socket\n"
           "                          path), answering seat selections: correct (default), wrong-seat,\n"
           "                          error, not-open, unknown, hang\n"
           "  --verbose               log every frame received and sent on standard error\n"
           "  --help                  this text\n"
           "\n"
           "Exit status: 0 after a stop signal, 1 for a usage error, 2 when the line cannot be set up.\n";
}

Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    // Index 0 is the program name. The value lambda may advance i, so a separate value is consumed
    // here and never re-read as an option.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::optional<std::string_view> inlineValue;
        // Only arguments starting with "--" are split, and only at the first '='. For example,
        // "--address=7" gives arg "--address" and value "7", while "--bench-control=a=b" keeps
        // "a=b" as the value; "-h" and separate values are never split.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Prefers the inline value, else takes the next argument whatever it looks like: "--state
        // --verbose" sets the state path to "--verbose". A value-taking option given last throws
        // "needs a value".
        const auto value = [&]() -> std::string_view {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
            return argv[++i];
        };
        // ParseUnsigned refuses signs, blanks, overflow and empty text, and the message quotes the
        // allowed range. Each max matches the width its call site casts to (255 for uint8_t, 65535
        // for uint16_t), so those casts cannot truncate.
        const auto number = [&](uint32_t max) {
            const std::string_view text = value();
            const auto n = ParseUnsigned(text, max);
            if (!n) {
                throw std::invalid_argument(std::string(arg) + ": \"" + std::string(text) +
                                            "\" is not a number 0.." + std::to_string(max));
            }
            return *n;
        };
        // Refuses "--verbose=1" and similar; returns true every time, so repeating a flag changes
        // nothing.
        const auto flag = [&]() {
            if (inlineValue) throw std::invalid_argument(std::string(arg) + " takes no value");
            return true;
        };

        if (arg == "--state") {
            options.statePath = value();
            // Catches "--state=" and an empty separate argument, which would otherwise leave the
            // path unset.
            if (options.statePath.empty()) throw std::invalid_argument("--state needs a file name");
        } else if (arg == "--address") {
            options.address = static_cast<uint8_t>(number(255));
        } else if (arg == "--serial") {
            const std::string_view serial = value();
            // Validation comes before ToSerialNumber, so the conversion only ever sees 8
            // acceptable characters.
            if (!IsValidSerialNumber(serial)) {
                throw std::invalid_argument("--serial: \"" + std::string(serial) +
                                            "\" is not 8 printable characters without '?'");
            }
            options.serial = ToSerialNumber(serial);
        } else if (arg == "--bus") {
            // Errors from the bus parser are re-raised with the option name in front, so the user
            // sees which option was wrong.
            try {
                options.bus = ParseBusSerials(value());
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(std::string("--bus: ") + e.what());
            }
        } else if (arg == "--baud") {
            // Zero is accepted and means no pacing; the option still counts as given for the --tcp
            // check below.
            options.baud = number(4000000);
        } else if (arg == "--parity") {
            options.parity = flag();
        } else if (arg == "--link") {
            options.linkPath = value();
            if (options.linkPath.empty()) throw std::invalid_argument("--link needs a path");
        } else if (arg == "--tcp") {
            // Port 0 (any free port) still leaves the optional engaged, which is what the --tcp
            // conflict checks test.
            options.tcpPort = static_cast<uint16_t>(number(65535));
        } else if (arg == "--echo-line") {
            options.echoLine = flag();
        } else if (arg == "--loopback") {
            options.loopback = flag();
        } else if (arg == "--faults") {
            try {
                options.faults = FaultQueue::Parse(value());
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(std::string("--faults: ") + e.what());
            }
        } else if (arg == "--precommand-status") {
            options.preCommandStatus = static_cast<uint8_t>(number(255));
        } else if (arg == "--archive") {
            const std::string_view text = value();
            // ParseArchiveFill reports an unknown word as an empty optional, so the check below
            // turns that into the usage error.
            options.archive = ParseArchiveFill(text);
            if (!options.archive) {
                throw std::invalid_argument("--archive: \"" + std::string(text) +
                                            "\" is not full, part or empty");
            }
        } else if (arg == "--gsm-firmware") {
            // Taken verbatim; an empty text is accepted.
            options.gsm.firmware = std::string(value());
        } else if (arg == "--gsm-modem") {
            options.gsm.modemId = std::string(value());
        } else if (arg == "--gsm-no-module") {
            options.gsm.noModule = flag();
        } else if (arg == "--gsm-no-check-method") {
            options.gsm.noCheckMethod = flag();
        } else if (arg == "--gsm-refuse-write") {
            const std::string_view text = value();
            const auto refusal = ParseGsmRefusal(text);
            if (!refusal) {
                throw std::invalid_argument("--gsm-refuse-write: \"" + std::string(text) +
                                            "\" is not INDEX[:STATUS] (0..255, status 1..255)");
            }
            // Keyed by block index: repeating an index replaces its status, while different
            // indexes add up.
            options.gsm.refuseWrite[refusal->first] = refusal->second;
        } else if (arg == "--modem") {
            options.modem = flag();
        } else if (arg == "--dial") {
            try {
                options.dials = ParseDialList(value());
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(std::string("--dial: ") + e.what());
            }
        } else if (arg == "--modem-behaviour") {
            const std::string_view text = value();
            // Exact, case-sensitive comparison; "Normal" is rejected.
            if (text == "normal")
                options.modemBehaviour = ModemBehaviour::Normal;
            else if (text == "silent")
                options.modemBehaviour = ModemBehaviour::Silent;
            else if (text == "garbage")
                options.modemBehaviour = ModemBehaviour::Garbage;
            else
                throw std::invalid_argument("--modem-behaviour: \"" + std::string(text) +
                                            "\" is not normal, silent or garbage");
        } else if (arg == "--ring-ms") {
            // Upper bound 600000 ms, which is ten minutes.
            options.ringMs = number(600000);
        } else if (arg == "--bench") {
            // Example: "8000:9000" gives port 8000 and bind 9000. Without a colon, bind stays
            // empty and the text is rejected. Port 0 is allowed, bind 0 is not.
            const std::string_view text = value();
            const size_t colon = text.find(':');
            const auto port = ParseUnsigned(text.substr(0, colon), 65535);
            const auto bind =
                colon == std::string_view::npos ? std::nullopt : ParseUnsigned(text.substr(colon + 1), 65535);
            if (!port || !bind || *bind == 0)
                throw std::invalid_argument("--bench: \"" + std::string(text) + "\" is not PORT:BIND");
            // The count is checked after the format, so a malformed third --bench reports its
            // format rather than the limit.
            if (options.benches.size() == 2) throw std::invalid_argument("--bench: at most two servers");
            options.benches.push_back({static_cast<uint16_t>(*port), static_cast<uint16_t>(*bind)});
        } else if (arg == "--bench-control") {
            const std::string_view text = value();
            // Splits at the last colon, so the text after it is always read as the answer.
            // "A:B:error" gives the title "A:B", but a title with a colon and no answer, such as
            // "A:B", is parsed as title "A" and answer "B".
            const size_t colon = text.rfind(':');
            BenchControlOption control;
            // With no colon, substr(0, npos) takes the whole text as the title and the answer
            // stays Correct.
            control.title = std::string(text.substr(0, colon));
            if (colon != std::string_view::npos) {
                try {
                    control.answer = ParseControlAnswer(text.substr(colon + 1));
                } catch (const std::invalid_argument& e) {
                    throw std::invalid_argument(std::string("--bench-control: ") + e.what());
                }
            }
            // The checks run on the title that remains after the split, so ":error" is rejected as
            // an empty title.
            if (control.title.empty() || control.title.find('/') != std::string::npos)
                throw std::invalid_argument("--bench-control needs a window title without \"/\"");
            options.benchControl = control;
        } else if (arg == "--verbose") {
            options.verbose = flag();
        } else if (arg == "--help" || arg == "-h") {
            // "-h" is the only short form; it is never split at '=' because the split requires
            // "--".
            options.help = flag();
        } else {
            // Quotes the full original argument, including any "=value" part.
            throw std::invalid_argument("unknown argument \"" + std::string(argv[i]) + "\"");
        }
    }
    if (!options.bus.empty()) {
        // One state file cannot keep several devices' writes apart.
        if (!options.statePath.empty()) throw std::invalid_argument("--state has no meaning with --bus");
        if (options.serial) throw std::invalid_argument("--serial has no meaning with --bus");
    }
    // Tests presence, not value, so "--tcp 0" also triggers these checks.
    if (options.tcpPort) {
        // Line pacing and the terminal's link belong to the pseudo-terminal.
        if (options.baud) throw std::invalid_argument("--baud has no meaning with --tcp");
        if (options.parity) throw std::invalid_argument("--parity has no meaning with --tcp");
        if (!options.linkPath.empty()) throw std::invalid_argument("--link has no meaning with --tcp");
    }
    // Both --modem and --tcp take the place of the plain pseudo-terminal line, so only one of them
    // can apply.
    if (options.modem && options.tcpPort) throw std::invalid_argument("--modem has no meaning with --tcp");
    // Only --modem and --tcp are excluded here; options such as --bus, --faults or --archive pass
    // unchecked alongside --bench.
    if ((!options.benches.empty() || options.benchControl) && (options.modem || options.tcpPort))
        throw std::invalid_argument("--bench and --bench-control go without --modem and --tcp");
    // --link is left alone with --bench: there is no terminal to link.
    return options;
}

}  // namespace ccsim
