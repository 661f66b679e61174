#include "gui/controller_pages/gsm_monitor_log.h"

#include <chrono>
#include <cstdio>

namespace tsk::gui {
namespace {

// A module that shows no work this long after the start has none to show; a watch ends at the latest after
// the longest a transmission may take; the module is done once it shows no work for a few cycles.
constexpr auto kNoWorkLimit = std::chrono::seconds(3);
constexpr auto kWatchLimit = std::chrono::minutes(5);
constexpr int kIdleCyclesAfterWork = 3;

constexpr uint16_t kBusy = tsk::TModemStatusFlags::kTestRunning | tsk::TModemStatusFlags::kSending;

}  // namespace

std::string TGsmMonitorLog::Line(const tsk::TGsmMonitorView& view) {
    std::string line = "Текущая передача: " + view.currentCode + " " + view.currentText +
                       "; Тестовая передача: " + view.testCode + " " + view.testText +
                       "; Текущий профиль: " + view.profileNumber;
    if (!view.profileName.empty()) line += " " + view.profileName;
    // A module that never synchronised has nothing to say about it.
    if (!view.syncCode.empty() && view.syncCode != "0000")
        line += "; Синхронизация времени: " + view.syncCode + " " + view.syncText;
    return line;
}

bool TGsmMonitorLog::Record(const tsk::TGsmMonitorView& view) {
    if (!unattended_) return true;
    const std::string line = Line(view);
    if (line != last_) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        last_ = line;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!started_) started_ = now;
    if (view.flags.Has(kBusy)) {
        sawWork_ = true;
        idleCycles_ = 0;
    } else {
        ++idleCycles_;
    }
    if (now - *started_ >= kWatchLimit) return false;
    if (sawWork_) return idleCycles_ < kIdleCyclesAfterWork;
    return now - *started_ < kNoWorkLimit;
}

}  // namespace tsk::gui
