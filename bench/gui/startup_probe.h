#pragma once
// Start-up of the real program: build/bin/tsk550 on the offscreen platform, from the moment it is spawned
// to the first frame of its main window, and its resident memory at that moment.
#include <string>

namespace tsk::bench {

struct TStartupFigure {
    double firstFrameMs = 0;
    long rssKb = 0;   // resident at the first frame
    long peakKb = 0;  // highest resident size up to then
};

// Runs program once in folder (which holds its settings file and connection.cfg). The frame is seen in
// Qt's own painting log (category qt.widgets.painting), so the program needs no hook of ours.
// Raises TError when no frame comes within timeoutMs, with what the program wrote.
TStartupFigure MeasureStartup(const std::string& program, const std::string& folder, int timeoutMs = 10000);

}  // namespace tsk::bench
