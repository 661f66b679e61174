#pragma once
// The modem monitor with nobody at the screen (the batch mode): each change of what the test dialog shows
// is written to standard output as one line, and the monitor ends by itself once the module is idle again
// after the transmission it watched (or has nothing to do), instead of waiting for "Ввод" for ever.
#include <chrono>
#include <optional>
#include <string>

#include "core/controller_pages/gsm_page.h"

namespace tsk::gui {

class TGsmMonitorLog {
   public:
    explicit TGsmMonitorLog(bool unattended) : unattended_(unattended) {}

    // Takes the view of one cycle; false when an unattended monitor is done.
    bool Record(const tsk::TGsmMonitorView& view);

    // The line a cycle is logged with: the current step, the test result and the profile.
    static std::string Line(const tsk::TGsmMonitorView& view);

   private:
    bool unattended_;
    std::string last_;
    std::optional<std::chrono::steady_clock::time_point> started_;
    int idleCycles_ = 0;
    bool sawWork_ = false;
};

}  // namespace tsk::gui
