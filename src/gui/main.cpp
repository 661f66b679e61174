// tsk550: the desktop service program for the GSM/GPRS controller.
#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/protocol/device.h"
#include "core/secret.h"
#include "core/settings_path.h"
#include "core/shell/macro_engine.h"
#include "core/user_interface.h"
#include "gui/pages/print_output.h"
#include "gui/shell/batch_mode.h"
#include "gui/shell/command_line.h"
#include "gui/shell/configurator.h"
#include "gui/shell/main_form.h"
#include "gui/shell/qt_russian.h"
#include "gui/shell/qt_user_interface.h"

namespace {

constexpr const char* kUsage =
    "usage: tsk550 [--config FILE] [/1 | /2 | /3 | /A | /B | /C] [FILE.kzm]\n"
    "       tsk550 [--config FILE] --batch [--print-to FILE.pdf] [--password-file FILE | --password TEXT]\n"
    "              [/1../3 | /A../C] FILE.kzm\n"
    "\n"
    "  --config FILE      settings file to use instead of tsk550.cfg beside the program\n"
    "  /1 /2 /3           read phase A, B or C instead of the sum of the phases (/A /B /C the same)\n"
    "  FILE.kzm           run this macro once the window is up, then end (exit 0: it ran to its end,\n"
    "                     1: it stopped on a failure)\n"
    "  --batch            run the macro with no window on screen: every message goes to standard error\n"
    "                     as \"title: text\" and is answered with its default button\n"
    "  --print-to FILE    (batch) print jobs go to this PDF file; later jobs of the run to FILE-2.pdf, ...\n"
    "  --password-file FILE  (batch) the answer to a device's password prompt: the file's first line;\n"
    "                     without it (or TSK550_PASSWORD, or --password) the prompt is cancelled\n"
    "  --password TEXT    (batch) the same, given on the command line, where other users may see it while\n"
    "                     it is being read: prefer the file or the environment variable TSK550_PASSWORD\n"
    "\n"
    "connection.cfg (the connection profiles) and the macro menu's *.kzm files are read from the current\n"
    "folder. Batch exit codes: 0 the macro ran to its end, 1 it stopped on a failure or an error, 2 the\n"
    "macro file does not exist or the command line is wrong.\n";

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct TOptions {
    std::string config;
    bool batch = false;
    QString printTo;
    std::optional<std::string> password;
    QStringList rest;  // phase switches and the macro file
};

int TUsageError(const QString& text) {
    std::fprintf(stderr, "tsk550: %s\n%s", qPrintable(text), kUsage);
    return kExitUsage;
}

// The program's own options come first; what follows is the command line the window reads. Returns an
// exit code when the program must end at once.
std::optional<int> ParseOptions(QStringList arguments, TOptions& options) {
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == QLatin1String("--batch")) {
            options.batch = true;
            continue;
        }
        QString value;
        QString name = option;
        if (const qsizetype eq = option.indexOf(u'='); eq > 0) {
            name = option.left(eq);
            value = option.mid(eq + 1);
        } else if (!arguments.isEmpty()) {
            value = arguments.takeFirst();
        }
        if (name != QLatin1String("--config") && name != QLatin1String("--print-to")) {
            return TUsageError(QStringLiteral("unknown option ") + option);
        }
        if (value.isEmpty()) return TUsageError(name + QStringLiteral(" needs a file name"));
        if (name == QLatin1String("--config")) options.config = value.toStdString();
        if (name == QLatin1String("--print-to")) options.printTo = value;
    }
    options.rest = arguments;
    if (!options.batch && (!options.printTo.isEmpty() || options.password))
        return TUsageError(QStringLiteral("--print-to and --password belong to --batch"));
    return std::nullopt;
}

// Takes the password options out of argv before Qt copies it, and overwrites argv's copy of a password
// (/proc/PID/cmdline shows it to every local user). Only the program's own options, before the first
// argument that is not one, are looked at. Returns an error text for a password that cannot be had.
std::string TakePasswordOptions(int& argc, char** argv, std::optional<std::string>& password) {
    int kept = 1;
    int i = 1;
    std::string error;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string_view arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const bool takesValue = name != "--batch" && name != "--help";
        if (name != "--password" && name != "--password-file") {
            argv[kept++] = argv[i];
            if (takesValue && eq == std::string_view::npos && i + 1 < argc) argv[kept++] = argv[++i];
            continue;
        }
        char* value = nullptr;
        if (eq != std::string_view::npos) {
            value = argv[i] + eq + 1;
        } else if (i + 1 < argc) {
            value = argv[++i];
        }
        tsk::HoldSecret();
        if (value == nullptr) {
            error = std::string(name) + " needs a value";
        } else if (password) {
            error = "give one of --password and --password-file";
        } else if (name == "--password") {
            password = std::string(value);
        } else {
            try {
                password = tsk::ReadPasswordFile(value);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (name == "--password") tsk::WipeArgument(value);
    }
    for (; i < argc; ++i) argv[kept++] = argv[i];
    argc = kept;
    argv[argc] = nullptr;
    return error;
}

bool WantsBatch(int argc, char** argv) {
    for (int i = 1; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0) return true;
        // An option without "=" takes the next argument as its value.
        if (std::strchr(argv[i], '=') == nullptr) ++i;
    }
    return false;
}

// The batch run: the window is built as always (offscreen), the macro runs once the event loop turns, and
// the exit code tells how it went.
int RunBatch(QApplication& app, const TOptions& options, const QString& macro) {
    tsk::gui::TBatchDialogs dialogs;
    app.installEventFilter(&dialogs);
    tsk::gui::SetPrintOutputFile(options.printTo);
    tsk::TDevice device;
    tsk::gui::TBatchUserInterface ui(options.password);
    tsk::SetUserInterface(&ui);
    int code = kExitFailure;
    try {
        tsk::gui::TMainFormOptions formOptions;
        formOptions.createPages = tsk::gui::CreatePages;
        // The phase switches only: the macro is run here, not by the window's start-up timer.
        formOptions.arguments = options.rest;
        formOptions.arguments.removeAll(macro);
        tsk::gui::TMainForm form(device, ui, formOptions);
        form.ShowAsStored();
        // A step that fails without a word (ReadHash is silent by design) must not end the run unexplained.
        int stepLine = -1;
        int stepLogMark = 0;
        QObject::connect(&form, &tsk::gui::TMainForm::MacroStepStarting, &form, [&](int line) {
            stepLine = line;
            stepLogMark = tsk::gui::BatchLogLineCount();
        });
        QTimer::singleShot(0, &form, [&] {
            code = form.RunMacroFile(macro) ? 0 : kExitFailure;
            const auto& lines = form.MacroEngine().Context().lines;
            if (code != 0 && stepLine >= 0 && tsk::gui::BatchLogLineCount() == stepLogMark &&
                static_cast<size_t>(stepLine) < lines.size()) {
                tsk::gui::WriteBatchLogLine(
                    QStringLiteral(
                        "Макрокоманда: выполнение остановлено в строке %1 (%2): команда не выполнена")
                        .arg(stepLine + 1)
                        .arg(QString::fromStdString(lines[static_cast<size_t>(stepLine)]).trimmed()));
            }
            QApplication::exit(code);
        });
        QApplication::exec();
    } catch (const std::exception& e) {
        ui.ShowWarning(e.what());
        code = kExitFailure;
    }
    tsk::SetUserInterface(nullptr);
    app.removeEventFilter(&dialogs);
    device.Connection().WipeFrames();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    const std::string passwordError = TakePasswordOptions(argc, argv, options.password);
    // Help and a wrong command line are answered before the windowing system is asked for: without a
    // display it would end the program before a word is printed.
    {
        if (!passwordError.empty()) return TUsageError(QString::fromStdString(passwordError));
        QStringList raw;
        for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
        TOptions early;
        // Only whether there is a password counts here: no second copy of it.
        if (options.password) early.password.emplace();
        if (const std::optional<int> code = ParseOptions(raw, early)) return *code;
    }
    // No window on screen in batch mode, whatever display there is.
    if (WantsBatch(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        tsk::gui::KeepQtNotesOffStandardError();
    }
    QApplication app(argc, argv);
    tsk::gui::InstallQtRussian(app);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    if (!passwordError.empty()) return TUsageError(QString::fromStdString(passwordError));
    if (const std::optional<int> code = ParseOptions(arguments, options)) return *code;
    if (options.batch && !options.password) {
        options.password = tsk::TakeEnvironmentPassword();
        if (options.password) tsk::HoldSecret();
    }
    if (!options.config.empty()) tsk::SetSettingsFilePath(options.config);

    const tsk::gui::TPhaseSwitches switches = tsk::gui::ScanPhaseSwitches(options.rest);
    if (options.batch) {
        const QString macro = switches.firstNonSwitch;
        if (macro.isEmpty()) return TUsageError(QStringLiteral("--batch needs a macro file"));
        if (!QFileInfo(macro).isFile()) {
            std::fprintf(stderr, "tsk550: macro file %s does not exist\n", qPrintable(macro));
            return kExitUsage;
        }
        const int code = RunBatch(app, options, macro);
        if (options.password) tsk::Wipe(*options.password);
        return code;
    }

    tsk::TDevice device;
    tsk::gui::TQtUserInterface ui;
    tsk::SetUserInterface(&ui);
    int code = 0;
    try {
        tsk::gui::TMainFormOptions formOptions;
        formOptions.createPages = tsk::gui::CreatePages;
        formOptions.arguments = options.rest;
        tsk::gui::TMainForm form(device, ui, formOptions);
        QObject::connect(&form, &tsk::gui::TMainForm::StartupMacroFinished, &app,
                         [](bool completed) { QApplication::exit(completed ? 0 : kExitFailure); });
        form.ShowAsStored();
        code = QApplication::exec();
    } catch (const std::exception& e) {
        // What stops the window from being built is told the usual way before the program ends.
        ui.ShowWarning(e.what());
        code = kExitFailure;
    }
    tsk::SetUserInterface(nullptr);
    return code;
}
