#pragma once
// The main window's keys in the settings file (SettingsFilePath()): opened, read or written and closed at
// each use, nothing kept open. A file we could not read, or one the user made read-only, is never
// rewritten; a failed write is reported once per run, not at every selection.
#include <optional>
#include <string>

namespace tsk::gui {

struct TWindowPlacement {
    int state = 1;  // 1 normal, 2 minimised, 3 maximised
    int left = 343;
    int top = 145;
    int width = 800;
    int height = 600;

    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

// One seat server of the test bench: its address, its port and our local port.
struct TBenchServer {
    std::string address;
    int serverPort = 10003;
    int bindPort = 0;
};

struct TBenchSettings {
    TBenchServer first{"192.168.10.1", 10003, 20000};
    TBenchServer second{"192.168.10.2", 10003, 30000};
};

class TMainSettings {
   public:
    // Why the settings file cannot be used (it exists but is not a text file, cannot be read...);
    // nothing when it is fine or missing.
    std::optional<std::string> LoadProblem() const;

    int ReadCurConnection() const;
    void WriteCurConnection(int index);
    TWindowPlacement ReadPlacement() const;
    void WritePlacement(const TWindowPlacement& placement);
    TBenchSettings ReadBench() const;

   private:
    template <typename Fn>
    void Update(Fn&& change);

    bool writeFailureReported_ = false;
};

}  // namespace tsk::gui
