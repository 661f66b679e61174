/*
 * Connects a device page to the main window's commands and gives its subclasses table saving,
 * loading and printing. The constructor fills the page's popup menu from its command table, and
 * Activate shows, hides and captions the window's actions whenever the tab becomes current. Saving
 * first refreshes the device identity through the ReadHash command, so each file header names the
 * device now on the line. Printing goes through PrintBands, which picks a PDF file, a preview or
 * the print dialog. PreviewTable raises previewing_ around the subclass's PrintTable, so
 * PrintBands, reached from inside that call, knows to open the preview instead.
 */
#include "gui/pages/frame_base.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <exception>
#include <string>

#include "core/date_time.h"
#include "core/error.h"
#include "core/pages/grid_report.h"
#include "core/pages/identity.h"
#include "core/pages/table_text_read.h"
#include "core/pages/table_text_write.h"
#include "core/user_interface.h"
#include "gui/pages/band.h"
#include "gui/pages/grid_print.h"
#include "gui/pages/grid_xlsx.h"
#include "gui/pages/print_output.h"
#include "gui/pages/table_file_dialogs.h"
#include "gui/common/action_list.h"
#include "gui/common/menu_mnemonics.h"

namespace tsk::gui {
namespace {

// The action run by name to read the device identity; RefreshIdentity raises if the window has no
// action by this name.
const QString kReadHash = QStringLiteral("ReadHash");

// The core file functions take std::string, so the name goes to them in the local 8-bit file name
// encoding.
std::string FileSystemPath(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Resets a flag on every way out of the scope.
class TFlagScope {
   public:
    // Raises the flag here and lowers it in the destructor, also when an exception leaves the
    // scope, so a failed PrintTable cannot leave later prints stuck in preview mode.
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

   private:
    bool& flag_;
};

}  // namespace

// Commands whose action the list does not know are skipped without error, and the menu keeps the
// order of the command table.
TFrameBase::TFrameBase(TActionList& actions, std::span<const TPageCommand> commands, QWidget* parent)
    : QWidget(parent), actions_(actions), commands_(commands), popup_(new QMenu(this)) {
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    for (const TPageCommand& command : commands_) {
        TAction* action = actions_.Find(QString::fromUtf8(command.action));
        if (action && action->Category() != QLatin1String(kUnUse)) popup_->addAction(action->Action());
    }
    KeepMnemonics(*popup_);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A page whose commands are all missing or marked UnUse shows no menu at all.
        if (!popup_->isEmpty()) popup_->popup(mapToGlobal(at));
    });
}

// Order matters: the first pass hides every frame-dependent action, and the second shows again
// those this page offers, so a command that is both stays visible with this page's caption.
void TFrameBase::Activate() {
    for (const auto& action : actions_.Actions()) {
        if (action->Category() == QLatin1String(kFrameDependance)) {
            action->SetVisible(false);
        } else if (action->Category() == QLatin1String(kMainAction)) {
            // For a page set up with SetSupported({kPageRead}), Read is enabled while Auto and
            // Write are disabled.
            if (action->Name() == QLatin1String("Read")) action->SetEnabled(Supports(kPageRead));
            if (action->Name() == QLatin1String("Auto")) action->SetEnabled(Supports(kPageAuto));
            if (action->Name() == QLatin1String("Write")) action->SetEnabled(Supports(kPageWrite));
        }
    }
    for (const TPageCommand& command : commands_) {
        TAction* action = actions_.Find(QString::fromUtf8(command.action));
        if (!action) continue;
        if (action->Category() == QLatin1String(kUnUse)) {
            action->SetVisible(false);
        } else {
            action->SetCaption(QString::fromUtf8(command.caption));
            action->SetVisible(true);
        }
    }
}

void TFrameBase::PreviewTable() {
    const TFlagScope previewing(previewing_);
    PrintTable();
}

bool TFrameBase::RefreshIdentity() {
    if (!actions_.Find(kReadHash)) throw TError("Команда " + kReadHash.toStdString() + " не найдена !");
    try {
        return actions_.ExecuteByName(kReadHash, QString());
    } catch (const std::exception&) {
        // The device did not answer: the headers show what was read before.
        return false;
    }
}

TIdentity TFrameBase::IdentityForSave() {
    // A table whose device is not known is not saved: its header would name no device.
    if (!RefreshIdentity() && Identity().serialNumber.empty()) {
        throw TError("Заводской номер прибора не прочитан: таблица не сохранена");
    }
    return Identity();
}

void TFrameBase::SaveGridsToText(const QString& fileName, const TGridModel& grid1, const TGridModel* grid2,
                                 const TGridModel* grid3) {
    // The identity is checked before any dialog opens, so an unknown device fails without asking
    // the user for a file name.
    const TIdentity identity = IdentityForSave();
    const QString name =
        fileName.isEmpty() ? AskTableSaveFile(this, shortName_, identity.serialNumber) : fileName;
    if (name.isEmpty()) return;
    const TTableFileHeader header{GetTitle().toStdString(), identity, NowDateTime()};
    tsk::SaveGridsToText(FileSystemPath(name), header, grid1, grid2, grid3);
}

void TFrameBase::SaveGridsToXLS(const QString& fileName, const TGridModel& grid1, const TGridModel* grid2,
                                const TGridModel* grid3) {
    const TIdentity identity = IdentityForSave();
    const QString name =
        fileName.isEmpty() ? AskWorkbookSaveFile(this, shortName_, identity.serialNumber) : fileName;
    if (name.isEmpty()) return;
    const TTableFileHeader header{GetTitle().toStdString(), identity, NowDateTime()};
    SaveGridsToXlsx(FileSystemPath(name), header, grid1, grid2, grid3);
}

bool TFrameBase::LoadGridsFromText(const QString& fileName, TGridModel& grid1, TGridModel* grid2,
                                   TGridModel* grid3) {
    const QString name = fileName.isEmpty() ? AskTableOpenFile(this, shortName_) : fileName;
    if (name.isEmpty()) return false;
    // Loading does not touch the identity; the grids take what the file holds.
    tsk::LoadGridsFromText(FileSystemPath(name), grid1, grid2, grid3);
    return true;
}

void TFrameBase::PrintGrids(const TGridModel& grid1, const TGridModel* grid2, const TGridModel* grid3) {
    // The result is ignored: the printout goes ahead with whatever identity was read before.
    RefreshIdentity();
    const QString title = GetTitle();
    PrintBands(BuildGridsReport(title.toStdString(), Identity(), NowDateTime(), grid1, grid2, grid3), title);
}

void TFrameBase::PrintBands(const std::vector<TReportBand>& bands, const QString& title) {
    // The PDF route ignores widePrint_, since the PDF printer is always set up as A4 portrait.
    if (PrintsToFile()) {
        PrintReportToPdf(NextPrintOutputFile(), title, bands);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(widePrint_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(title);
    // previewing_ is only true inside PreviewTable, so a plain PrintTable never opens the preview.
    if (previewing_) {
        Preview(printer, bands);
        return;
    }
    // A macro runs unattended, possibly once per device: it prints where the system prints by default.
    if (!UserInterface().MacroRunning()) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Печать"));
        if (dialog.exec() != QDialog::Accepted) return;
    }
    PrintReport(printer, bands);
}

void TFrameBase::Preview(QPrinter& printer, const std::vector<TReportBand>& bands) {
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // The dialog repaints on every change of page setup and prints from its own button; an exception must
    // not cross Qt's signal, so the first failure is kept and raised once the dialog is closed.
    QString failure;
    // The lambda takes failure and bands by reference; both outlive it, because the dialog closes
    // before this method returns.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            PrintReport(*target, bands);
        } catch (const std::exception& e) {
            // Only the first failure is kept, so repeated repaints of the same broken report do
            // not pile up messages.
            if (failure.isEmpty()) failure = QString::fromUtf8(e.what());
        }
    });
    dialog.exec();
    if (!failure.isEmpty()) throw TError(failure.toStdString());
}

}  // namespace tsk::gui
