// tsk550-screenshot: a picture of the main window as the program shows it, for the README. The window is
// built as tsk550 builds it, on the offscreen platform, in a temporary folder with a few connection
// profiles; the current one leads to the simulator, and when the current page can read, it reads first.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <string>
#include <vector>

#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/text/text_file.h"
#include "core/user_interface.h"
#include "gui/controller_pages/frame_gsm_modul.h"
#include "gui/controller_pages/gsm_settings_editor.h"
#include "gui/controller_pages/testgsm_form.h"
#include "gui/common/action_list.h"
#include "gui/shell/configurator.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_russian.h"
#include "gui/shell/qt_user_interface.h"
#include "gui/shell/traffic_log.h"
#include "support/process_util.h"

namespace {

constexpr const char* kUsage =
    "usage: tsk550-screenshot [--size WIDTHxHEIGHT] [--test-dialog FILE.png] [--traffic-log FILE.png]\n"
    "                         [--preview FILE.png] FILE.png [TAB]\n"
    "\n"
    "Saves a picture of the main window, connected to the simulator (ccsim beside this program), showing "
    "the\n"
    "tab of that caption (the first one by default) after a read; and, when asked, of the GSM page's test\n"
    "dialog, of the traffic log after the read, and of the print preview of the tab's table.\n";

// The simulator's line, and what a service engineer's list usually holds besides it.
constexpr const char* kSimulatorProfile = "Котельная, ул. Лесная=RS232[5](7,9600)";
const std::vector<std::string> kOtherProfiles = {
    "ЦТП-3 через GPRS=XPort[12](10.0.5.21,10001)",
    "Насосная (модем)=Модем[7](84951234567,2)",
    "Щит учёта=Opto[1](1)",
};
constexpr int kSimulatorCom = 7;
constexpr int kDialogCheckMs = 500;
constexpr int kMonitorWaitTicks = 300;

void ProcessEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(ms - clock.elapsed()));
    }
}

// Runs Read when the current page offers it. Nobody is there to answer a dialog the read opens (an error
// box, a password prompt): it is told on standard error and closed.
void ReadCurrentPage(tsk::gui::TMainForm& form) {
    tsk::gui::TAction& read = form.Actions()[QStringLiteral("Read")];
    if (!read.Visible() || !read.Enabled()) return;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            const auto* box = qobject_cast<QMessageBox*>(dialog);
            std::fprintf(stderr, "tsk550-screenshot: the read opened \"%s\"%s%s\n",
                         qPrintable(dialog->windowTitle()), box ? ": " : "",
                         box ? qPrintable(box->text()) : "");
            dialog->reject();
        }
    });
    closer.start(kDialogCheckMs);
    form.Actions().ExecuteByName(QStringLiteral("Read"), {});
}

// Starts a test transmission on the GSM page and saves the test dialog once the module shows it at work
// (a step of the transmission with the test indicator lit); then "Ввод" ends the monitor.
bool SaveTestDialog(tsk::gui::TMainForm& form, const QString& output) {
    auto* page = qobject_cast<tsk::gui::TFrameSetGSM*>(form.CurrentPage());
    if (!page) {
        std::fprintf(stderr, "tsk550-screenshot: the current page is not the GSM page\n");
        return false;
    }
    bool saved = false;
    int ticks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        tsk::gui::TTestGSMForm* dialog = page->TestForm();
        if (!dialog) return;
        const bool working =
            dialog->Indicator(QStringLiteral("SEND"))->text().startsWith(QLatin1String("TEST ")) &&
            !dialog->Field(QStringLiteral("Текущая передача:"), 1)->text().isEmpty();
        if (!working && ++ticks < kMonitorWaitTicks) return;
        saved = dialog->grab().save(output, "PNG");
        dialog->EnterButton()->click();
        watch.stop();
    });
    watch.start(kDialogCheckMs / 10);
    page->Editor().ClickControl(QStringLiteral("Тестовая передача"));
    if (!saved) std::fprintf(stderr, "tsk550-screenshot: cannot write %s\n", qPrintable(output));
    return saved;
}

// Opens the traffic log with the frames of the read and saves it.
bool SaveTrafficLog(tsk::gui::TMainForm& form, const QString& output) {
    form.Actions().ExecuteByName(QStringLiteral("TrafficLog"), {});
    auto* log = form.findChild<tsk::gui::TTrafficLog*>(QStringLiteral("TrafficLog"));
    if (!log) return false;
    // The offscreen screen is 800x600: the picture shows the log as a wider screen opens it, every column
    // whole.
    log->resize(log->WholeSize());
    ProcessEventsFor(200);
    const bool saved = log->grab().save(output, "PNG");
    log->close();
    return saved;
}

// Opens "Предварительный просмотр" of the current page's table, saves it once drawn, and closes it.
bool SavePreview(tsk::gui::TMainForm& form, const QString& output) {
    auto* preview = form.findChild<QAction*>(QStringLiteral("miPreview"));
    if (!preview || !preview->isVisible()) {
        std::fprintf(stderr, "tsk550-screenshot: the current page prints nothing\n");
        return false;
    }
    bool saved = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        watch.stop();
        dialog->resize(1000, 760);
        ProcessEventsFor(300);
        saved = dialog->grab().save(output, "PNG");
        dialog->reject();
    });
    watch.start(kDialogCheckMs / 10);
    preview->trigger();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QSize size;
    QString dialogOutput;
    QString logOutput;
    QString previewOutput;
    const auto isOption = [](const char* arg) {
        const std::string a(arg);
        return a == "--size" || a == "--test-dialog" || a == "--traffic-log" || a == "--preview";
    };
    while (argc >= 3 && isOption(argv[1])) {
        const std::string option(argv[1]);
        if (option == "--size") {
            const QStringList parts = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
            if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
            if (!size.isValid() || size.isEmpty()) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (option == "--test-dialog") {
            dialogOutput = QString::fromLocal8Bit(argv[2]);
        } else if (option == "--traffic-log") {
            logOutput = QString::fromLocal8Bit(argv[2]);
        } else {
            previewOutput = QString::fromLocal8Bit(argv[2]);
        }
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::fputs(kUsage, argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    try {
        const e2e::TTempFolder dir;
        e2e::Simulator sim(dir);
        tsk::SetSettingsFilePath(e2e::WriteSettings(dir, kSimulatorCom, sim.linkPath()));
        std::vector<std::string> profiles = kOtherProfiles;
        profiles.emplace_back(kSimulatorProfile);
        tsk::WriteTextFileLines(dir.File("connection.cfg"), profiles);

        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", dir.Path().c_str());
        QApplication app(argc, argv);
        tsk::gui::InstallQtRussian(app);  // as the program: Qt's own buttons and dialogs in Russian
        tsk::TDevice device;
        tsk::gui::TQtUserInterface ui;
        tsk::SetUserInterface(&ui);
        tsk::gui::TMainFormOptions options;
        options.profileListPath = dir.File("connection.cfg");
        options.createPages = tsk::gui::CreatePages;
        bool saved = false;
        {
            tsk::gui::TMainForm form(device, ui, options);
            form.SelectConnection(form.Connections().IndexOf(kSimulatorProfile));
            if (argc == 3) {
                form.Actions().ExecuteByName(QStringLiteral("SelectPage"), QString::fromLocal8Bit(argv[2]));
            }
            form.ShowAsStored();
            if (size.isValid()) form.resize(size);
            for (int i = 0; i < 200 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i) {
                ProcessEventsFor(10);
            }
            form.activateWindow();
            ProcessEventsFor(200);
            ReadCurrentPage(form);
            ProcessEventsFor(200);
            saved = form.grab().save(output, "PNG");
            if (saved && !logOutput.isEmpty()) saved = SaveTrafficLog(form, logOutput);
            if (saved && !previewOutput.isEmpty()) saved = SavePreview(form, previewOutput);
            if (saved && !dialogOutput.isEmpty()) saved = SaveTestDialog(form, dialogOutput);
        }
        tsk::SetUserInterface(nullptr);
        if (!saved) {
            std::fprintf(stderr, "tsk550-screenshot: cannot write %s\n", qPrintable(output));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tsk550-screenshot: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
