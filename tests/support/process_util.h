#pragma once
// Child processes for end-to-end tests: the simulator in the background, the client to completion.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

std::string BinDir();

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs argv[0] (a path) to completion in workDir (empty: this process's folder), with no controlling
// terminal, capturing stdout and stderr. Kills it after timeoutMs.
RunResult Run(const std::vector<std::string>& argv, int timeoutMs = 30000, const std::string& workDir = "");

using tsk::test::ReadBytes;
using tsk::test::TTempFolder;
using tsk::test::WriteBytes;

// The simulator on a pseudo-terminal, running until destruction (SIGTERM, then reaped).
class Simulator {
   public:
    // args: extra ccsim options; the slave is linked at dir/ttyCC.
    Simulator(const TTempFolder& dir, const std::vector<std::string>& args = {});
    ~Simulator();
    const std::string& slavePath() const { return slave_; }
    const std::string& linkPath() const { return link_; }
    // Stops the simulator and returns its exit code and stderr.
    int Stop();
    std::string Log() const;

   private:
    pid_t pid_ = -1;
    std::string slave_;
    std::string link_;
    std::string logFile_;
};

// The first of count UDP ports that can all be bound on loopback now; each test process looks elsewhere.
int FreeUdpPortBlock(int count);

// Writes a settings file mapping COMn to path; returns its path.
std::string WriteSettings(const TTempFolder& dir, int comNumber, const std::string& path);

}  // namespace e2e
