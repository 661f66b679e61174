#pragma once
// The contract between the main window and a device page on one of its tabs: which of the main commands
// the page supports, which window commands it offers under which captions, and the operations the
// window calls. The operations run with the connection already open (Read, Write, ClearEx, Special) and
// report failures by raising exceptions with the user-visible text.
//
// The page also gives its subclasses the shared services for their tables: the text table file and the
// print report, both headed by the device identity that the ReadHash command refreshes.
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <set>
#include <span>
#include <vector>

#include "core/pages/grid_model.h"
#include "core/pages/identity.h"
#include "core/pages/report_bands.h"

class QAction;
class QMenu;
class QPrinter;

namespace tsk::gui {

class TActionList;

// Main operations a page can support.
inline constexpr int kPageRead = 1;
inline constexpr int kPageAuto = 2;
inline constexpr int kPageWrite = 3;

// A window command the page offers, with the caption it takes while the page is current.
struct TPageCommand {
    const char* action;
    const char* caption;
};

class TFrameBase : public QWidget {
    Q_OBJECT
   public:
    // Builds the page's popup menu from the commands it offers (a command marked "UnUse" is left out).
    // The commands must outlive the page: pages pass a constant table.
    TFrameBase(TActionList& actions, std::span<const TPageCommand> commands, QWidget* parent = nullptr);

    bool Supports(int operation) const { return supported_.count(operation) != 0; }
    const QString& ShortName() const { return shortName_; }
    QMenu* PopupMenu() const { return popup_; }

    // The tab became active: the main commands follow what the page supports, the file and print
    // commands appear only when the page offers them, under its captions.
    virtual void Activate();
    virtual void ReadPage() {}
    virtual void AutoPoll() {}
    virtual void WritePage() {}
    // An empty file name asks the user; a macro passes one.
    virtual void SaveToFile(const QString& /*fileName*/) {}
    virtual void SaveToXLS(const QString& /*fileName*/) {}
    virtual void LoadFromFile(const QString& /*fileName*/) {}
    virtual void PrintChart() {}
    virtual void PrintTable() {}
    virtual void ClearEx() {}
    virtual void Special() {}
    // 1 sets the transit mode, 2 sets it up.
    virtual void SetTransit(int /*mode*/) {}
    virtual void ClickButton(const QString& /*name*/) {}
    virtual void SelectTab(const QString& /*name*/) {}
    // The Tab key with this control focused; true when the page handled it.
    virtual bool HandleTab(QWidget* /*focused*/) { return false; }
    // Heads the table file and the printout.
    virtual QString GetTitle() const { return {}; }
    // Values the user changed and did not write to the device yet: a read or closing the window would
    // lose them, so the window asks first.
    virtual int UnwrittenChanges() const { return 0; }

    // PrintTable shown in the preview window "Предварительный просмотр", from which the user may print.
    // For a command of the window's; raises what PrintTable raises.
    void PreviewTable();

   signals:
    // A line for the window's status bar (what a write did, for instance).
    void StatusMessage(const QString& text);

   protected:
    void SetStatusText(const QString& text) { emit StatusMessage(text); }
    void SetSupported(std::initializer_list<int> operations) { supported_ = operations; }
    void SetShortName(const QString& name) { shortName_ = name; }
    // A table too wide for portrait paper: the print dialog and the preview start in landscape.
    void SetWidePrint(bool wide) { widePrint_ = wide; }
    TActionList& Actions() const { return actions_; }

    // Runs ReadHash by name so that the headers carry the identity of the device now on the line. Its
    // failure leaves the older texts and goes no further (false); only a window without the command raises.
    bool RefreshIdentity();
    // The identity refreshed for a saved table; raises TError when no serial number is known at all.
    TIdentity IdentityForSave();

    // Writes the text table file: the title, the identity, the time and the grids. An empty name asks with
    // the save dialog, and cancelling writes nothing. Raises TError when the file cannot be written.
    void SaveGridsToText(const QString& fileName, const TGridModel& grid1, const TGridModel* grid2 = nullptr,
                         const TGridModel* grid3 = nullptr);
    // The same as an .xlsx workbook, one sheet per grid. Raises TError when the file cannot be written; the
    // old file then stays as it was.
    void SaveGridsToXLS(const QString& fileName, const TGridModel& grid1, const TGridModel* grid2 = nullptr,
                        const TGridModel* grid3 = nullptr);
    // Fills the grids from a table file; an empty name asks with the open dialog. False when the user
    // cancelled; raises TError when the file cannot be read. Views over the grids need a Reload().
    bool LoadGridsFromText(const QString& fileName, TGridModel& grid1, TGridModel* grid2 = nullptr,
                           TGridModel* grid3 = nullptr);
    // Prints the grids under the title, the identity and the time: into the batch mode's PDF file when
    // there is one, on the default printer while a macro runs, else on the printer the user picks.
    // Cancelling the print dialog prints nothing. Raises TError "Ошибка печати" with the cause.
    void PrintGrids(const TGridModel& grid1, const TGridModel* grid2 = nullptr,
                    const TGridModel* grid3 = nullptr);

   private:
    void PrintBands(const std::vector<TReportBand>& bands, const QString& title);
    void Preview(QPrinter& printer, const std::vector<TReportBand>& bands);

    TActionList& actions_;
    std::span<const TPageCommand> commands_;
    std::set<int> supported_;
    QString shortName_;
    QMenu* popup_;
    bool previewing_ = false;
    bool widePrint_ = false;
};

}  // namespace tsk::gui
