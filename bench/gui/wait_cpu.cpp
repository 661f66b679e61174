#include "wait_cpu.h"

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <chrono>

#include "core/error.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/text/text_file.h"
#include "core/user_interface.h"
#include "gui/pages/frame_base.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_user_interface.h"
#include "support/process_util.h"

namespace tsk::bench {
namespace {

using Clock = std::chrono::steady_clock;

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const long us =
        (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000L + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    return static_cast<double>(us) / 1000.0;
}

void ProcessEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(ms - clock.elapsed()));
    }
}

// The process-wide hooks the window relies on, set for the bench and cleared after it.
struct TProcessHooks {
    TProcessHooks(const std::string& settingsFile, TUserInterface& ui) {
        SetSettingsFilePath(settingsFile);
        SetUserInterface(&ui);
    }
    ~TProcessHooks() {
        SetUserInterface(nullptr);
        SetSettingsFilePath("");
    }
    TProcessHooks(const TProcessHooks&) = delete;
    TProcessHooks& operator=(const TProcessHooks&) = delete;
};

}  // namespace

TWaitCpu MeasureWaitCpu(int replyDelayMs) {
    e2e::TTempFolder dir;
    e2e::Simulator sim(dir, {"--faults", "delay:" + std::to_string(replyDelayMs)});
    // The reply time-out lies well beyond the delay: only the simulator ends the wait.
    const int answerTimeoutMs = 2 * replyDelayMs + 2000;
    WriteTextFileLines(dir.File("connection.cfg"),
                       {"Sim=RS232[5](7,9600,,,," + std::to_string(answerTimeoutMs) + ")"});

    TDevice device;
    gui::TQtUserInterface ui;
    const TProcessHooks hooks(e2e::WriteSettings(dir, 7, sim.linkPath()), ui);
    gui::TMainFormOptions options;
    options.profileListPath = dir.File("connection.cfg");
    gui::TMainForm form(device, ui, options);
    form.ShowAsStored();
    for (int i = 0; i < 100 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        ProcessEventsFor(10);
    // The run wrapper wants a current page; until the product's pages are there, a bare one stands in.
    if (!form.CurrentPage()) {
        auto* page = new gui::TFrameBase(form.Actions(), {});
        form.PageControl()->setCurrentIndex(form.PageControl()->addTab(page, QStringLiteral(" Bench ")));
        form.PageControlChange();
    }
    ProcessEventsFor(300);  // the first paints are start-up work, not waiting

    // A failure would leave its error box waiting for a click: take its text and close it.
    QString failure;
    QTimer::singleShot(answerTimeoutMs + 5000, &form, [&failure] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            failure = box->text();
            box->done(0);
        }
    });
    const double cpuStart = CpuMs();
    const auto start = Clock::now();
    const int result = form.RunPageOperation([&device] { device.ReadParameter(kParamSoftwareVersion); });
    TWaitCpu figure;
    figure.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figure.cpuMs = CpuMs() - cpuStart;
    if (result != 0) throw TError("the read through the window failed: " + failure.toStdString());
    return figure;
}

}  // namespace tsk::bench
