#pragma once
// Command line of tsk550-cli.
#include <string>
#include <vector>

namespace tsk::cli {

struct CliOptions {
    std::string configFile;
    std::string port;  // TYPE(PARAMS)
    int netAddress = 0;
    std::string serialNumber;  // empty: network addressing
    bool extended = false;
    int repeats = 0;
    bool controllerMode = false;
    int timeoutMs = 0;
    bool trace = false;
    std::string command;
    std::vector<std::string> arguments;
};

// Raises UsageError on a malformed command line.
CliOptions ParseCliOptions(int argc, char** argv);

struct UsageError {
    std::string message;
    bool help = false;  // --help: the usage goes to stdout and the exit code is 0
};

extern const char* const kUsage;

}  // namespace tsk::cli
