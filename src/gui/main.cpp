// tsk550: the desktop service program for the GSM/GPRS controller.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "gui/shell/command_line.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_user_interface.h"

namespace {

constexpr const char* kUsage =
    "usage: tsk550 [--config FILE] [/1 | /2 | /3 | /A | /B | /C]\n"
    "\n"
    "  --config FILE  settings file to use instead of tsk550.cfg beside the program\n"
    "  /1 /2 /3       read phase A, B or C instead of the sum of the phases (/A /B /C the same)\n"
    "\n"
    "connection.cfg (the connection profiles) is read from the current folder.\n";

constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    std::string config;
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == QLatin1String("--config") && !arguments.isEmpty()) {
            config = arguments.takeFirst().toStdString();
        } else if (option.startsWith(QLatin1String("--config="))) {
            config = option.mid(9).toStdString();
        } else {
            std::fprintf(stderr, "tsk550: unknown option %s\n%s", qPrintable(option), kUsage);
            return kExitUsage;
        }
        if (config.empty()) {
            std::fprintf(stderr, "tsk550: --config needs a file name\n%s", kUsage);
            return kExitUsage;
        }
    }
    if (!config.empty()) tsk::SetSettingsFilePath(config);

    // Macros are not part of this program yet: a macro file on the command line is refused rather than
    // the program starting as if it would run it.
    const tsk::gui::TPhaseSwitches switches = tsk::gui::ScanPhaseSwitches(arguments);
    if (tsk::gui::IsMacroFile(switches.firstNonSwitch)) {
        std::fprintf(stderr,
                     "tsk550: running a macro file (%s) at start-up is not supported by this version\n",
                     qPrintable(switches.firstNonSwitch));
        return kExitUsage;
    }

    tsk::TDevice device;
    tsk::gui::TQtUserInterface ui;
    tsk::SetUserInterface(&ui);
    int code = 0;
    try {
        tsk::gui::TMainFormOptions options;
        options.arguments = arguments;
        tsk::gui::TMainForm form(device, ui, options);
        QObject::connect(&form, &tsk::gui::TMainForm::StartupMacroFinished, &app,
                         [] { QApplication::exit(0); });
        form.ShowAsStored();
        code = QApplication::exec();
    } catch (const std::exception& e) {
        // What stops the window from being built is told the usual way before the program ends.
        ui.ShowWarning(e.what());
        code = 1;
    }
    tsk::SetUserInterface(nullptr);
    return code;
}
