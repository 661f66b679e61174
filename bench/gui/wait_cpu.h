#pragma once
// CPU the main window spends while a device operation waits for a slow reply: the window, its wait window
// and the exchange in one process, against the simulator on a pseudo-terminal.
#include <string>

namespace tsk::bench {

struct TWaitCpu {
    double wallMs = 0;
    double cpuMs = 0;  // user + system time of the whole process over the operation
};

// Runs one parameter read through the window's run wrapper while the simulator holds the reply back
// replyDelayMs. Needs a QApplication. Raises TError when the operation failed.
TWaitCpu MeasureWaitCpu(int replyDelayMs);

}  // namespace tsk::bench
