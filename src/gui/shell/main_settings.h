#pragma once
// The main window's keys in the settings file (SettingsFilePath()): opened, read or written and closed at
// each use, nothing kept open. A file we could not read, or one the user made read-only, is never
// rewritten; a failed write is reported once per run, not at every selection.
#include <optional>
#include <string>

#include "core/connection/clou_settings.h"

namespace tsk::gui {

struct TWindowPlacement {
    int state = 1;  // 1 normal, 2 minimised, 3 maximised
    int left = 343;
    int top = 145;
    int width = 800;
    int height = 600;

    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

using TBenchServer = tsk::TBenchServer;
using TBenchSettings = tsk::TBenchSettings;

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
