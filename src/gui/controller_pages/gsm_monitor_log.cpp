#include "gui/controller_pages/gsm_monitor_log.h"

#include <cstdio>

namespace tsk::gui {
namespace {

// Cycles of 100 ms: a module that shows no work this long after the start has none to show, and a watch
// ends at the latest after the longest a transmission may take.
constexpr int kIdleCyclesWithoutWork = 30;
constexpr int kIdleCyclesAfterWork = 3;
constexpr int kMostCycles = 3000;

constexpr uint16_t kBusy = tsk::TModemStatusFlags::kTestRunning | tsk::TModemStatusFlags::kSending;

}  // namespace

std::string TGsmMonitorLog::Line(const tsk::TGsmMonitorView& view) {
    std::string line = "Текущая передача: " + view.currentCode + " " + view.currentText +
                       "; Тестовая передача: " + view.testCode + " " + view.testText +
                       "; Текущий профиль: " + view.profileNumber;
    if (!view.profileName.empty()) line += " " + view.profileName;
    // A module that never synchronised has nothing to say about it.
    if (!view.syncCode.empty() && view.syncCode != "0000") line += "; Синхронизация времени: " + view.syncCode + " " + view.syncText;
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
    ++cycles_;
    if (view.flags.Has(kBusy)) {
        sawWork_ = true;
        idleCycles_ = 0;
    } else {
        ++idleCycles_;
    }
    if (sawWork_) return idleCycles_ < kIdleCyclesAfterWork && cycles_ < kMostCycles;
    return idleCycles_ < kIdleCyclesWithoutWork && cycles_ < kMostCycles;
}

}  // namespace tsk::gui
