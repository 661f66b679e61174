#pragma once
// Command line of tsk550-cli.
#include <optional>
#include <string>
#include <vector>

namespace tsk::cli {

struct TCliOptions {
    std::string configFile;
    std::string profile;     // --profile: a whole profile line
    std::string connection;  // --connection: a profile name in connection.cfg
    std::string port;        // --port: TYPE(PARAMS), addressed with the options below
    bool addressingGiven = false;
    int netAddress = 0;
    std::string serialNumber;  // empty: network addressing
    bool extended = false;
    int repeats = 0;
    bool controllerMode = false;
    int timeoutMs = 0;
    bool trace = false;
    int phase = 0;
    std::optional<std::string> password;  // --password, --password-file or TSK550_PASSWORD
    std::string command;
    std::vector<std::string> arguments;
};

// Raises TUsageError on a malformed command line, TError on a password file that cannot be read. The
// copies of passwords in argv are overwritten; once a password is held the process is not dumpable.
TCliOptions ParseCliOptions(int argc, char** argv);

// Overwrites the passwords the options hold.
void WipePasswords(TCliOptions& options);

struct TUsageError {
    std::string message;
    bool help = false;  // --help: the usage goes to stdout and the exit code is 0
};

extern const char* const kUsage;

// Decimal or 0x-prefixed hexadecimal within [lo, hi]; raises TUsageError naming what (an option or argument).
int ParseNumber(const std::string& what, const char* text, int lo, int hi);

}  // namespace tsk::cli
