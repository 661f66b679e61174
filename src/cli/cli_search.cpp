/*
 * Runs the search command. Its own arguments, which follow the command, become limits and then
 * search bounds. It connects through the checked profile and lets TControllerSearch probe the
 * line, printing each serial number as the callback receives it. Malformed bounds or a bad profile
 * end with the usage exit code before any connection is made. A failure while connecting or
 * searching is reported, and the connection is still closed and the probe count still printed.
 */
#include "cli/cli_search.h"

#include <cstdio>
#include <string>

#include "cli/cli_commands.h"
#include "cli/trace_printer.h"
#include "core/error.h"
#include "core/protocol/connection.h"
#include "core/protocol/controller_search.h"

namespace tsk::cli {
namespace {

struct SearchOptions {
    std::string low;
    std::string high;
    int count = 0;
    int timeoutMs = kSearchTimeoutDefaultMs;
};

// Arguments are read in pairs, option then value, so a lone last word is either an option without
// its value or a stray argument. Example: "--count 5 --low A" gives count 5 and low "A", while a
// trailing "--count" alone raises "search: --count needs a value".
SearchOptions ParseSearchOptions(const TCliOptions& o) {
    SearchOptions s;
    // The common --timeout before the command sets the probe time-out too.
    if (o.timeoutMs > 0) s.timeoutMs = o.timeoutMs;
    const auto& args = o.arguments;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size())
            throw TUsageError{"search: " + a +
                             (a.starts_with("--") ? " needs a value" : ": unexpected argument")};
        const std::string& v = args[++i];
        if (a == "--low") {
            s.low = v;
        } else if (a == "--high") {
            s.high = v;
        } else if (a == "--count") {
            s.count = ParseNumber("--count", v.c_str(), 0, kSearchCountMax);
        } else if (a == "--timeout") {
            s.timeoutMs = ParseNumber("--timeout", v.c_str(), 1, kSearchTimeoutMaxMs);
        } else {
            throw TUsageError{"search: unknown argument " + a};
        }
    }
    return s;
}

}  // namespace

int RunSearch(const TCliOptions& o) {
    const SearchOptions s = ParseSearchOptions(o);
    // The common --timeout is range-checked here because ParseSearchOptions takes it without a
    // limit; the search's own --timeout is already held to 1..kSearchTimeoutMaxMs.
    if (o.timeoutMs > kSearchTimeoutMaxMs) {
        throw TUsageError{"search: the time-out is 1 to " + std::to_string(kSearchTimeoutMaxMs) + " ms"};
    }
    TSearchBounds bounds;
    try {
        bounds = MakeSearchBounds(s.low, s.high);
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kExitUsage;
    }
    const auto profile = CheckedProfile(o);
    if (!profile) return kExitUsage;

    TConnection connection;
    TTracePrinter trace;
    if (o.trace) connection.SetTrace(&trace);
    TControllerSearch search(connection);
    search.SetTimeout(s.timeoutMs);
    search.SetCountLimit(s.count);
    // Flushing after each serial lets a script reading a pipe see every find as it happens rather
    // than when the process exits.
    search.SetOnFound([](const std::string& serial) {
        std::printf("%s\n", serial.c_str());
        std::fflush(stdout);
    });
    int code = kExitOk;
    try {
        connection.Connect(*profile);
        search.Search(bounds);
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = kExitFailed;
    }
    // Close runs after success and failure alike, and the probe count printed next includes probes
    // made before any error.
    connection.Close();
    std::printf("probes: %u\n", search.ProbeCount());
    return code;
}

}  // namespace tsk::cli
