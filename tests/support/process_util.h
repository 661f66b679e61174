#pragma once
// Child processes for end-to-end tests: the simulator in the background, the client to completion.
#include <sys/types.h>

#include <string>
#include <vector>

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

// A temporary folder removed with its content at destruction.
class TempDir {
   public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

   private:
    std::string path_;
};

// The simulator on a pseudo-terminal, running until destruction (SIGTERM, then reaped).
class Simulator {
   public:
    // args: extra ccsim options; the slave is linked at dir/ttyCC.
    Simulator(const TempDir& dir, const std::vector<std::string>& args = {});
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

// A file's bytes as they are on disk (empty when it cannot be read), and a file replaced by bytes.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Writes a settings file mapping COMn to path; returns its path.
std::string WriteSettings(const TempDir& dir, int comNumber, const std::string& path);

}  // namespace e2e
