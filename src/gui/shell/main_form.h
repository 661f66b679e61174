#pragma once
// The main window: owner of the connection list, the current profile and its network address, the action
// list every command runs through, the pages' tabs, the connection hold countdown, the status bar and the
// program settings. It opens the connection around each device operation (RunPageOperation) and closes
// it again unless the port asked to hold the line.
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/protocol/device_session.h"
#include "core/protocol/profile_list.h"
#include "gui/pages/frame_base.h"
#include "gui/shell/main_settings.h"

class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

namespace tsk {
class TDevice;
class TMacroEngine;
class TMacroHost;
}  // namespace tsk

namespace tsk::gui {

class TAction;
class TActionList;
class TNetAddressEdit;
class TQtUserInterface;
class TTrafficLog;

class TMainForm;

struct TMainFormOptions {
    std::string profileListPath = "connection.cfg";  // in the current folder
    QStringList arguments;                           // the command line after the program's own options
    std::string macroFolder = ".";  // where the "Макрокоманды" menu finds its files
    // Fills the tab row at creation (the program's page set; tests bring their own pages instead).
    std::function<void(QTabWidget&, TActionList&, TDevice&)> createPages;
};

// Runs the connection settings dialog: given the title and a profile line, returns the new line or empty
// text when the user cancelled.
using TProfileDialog = std::function<std::string(const QString& title, const std::string& profile)>;

class TMainForm : public QMainWindow {
    Q_OBJECT
   public:
    TMainForm(TDevice& device, TQtUserInterface& ui, TMainFormOptions options, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Shows the window where and as the settings file left it: normal, minimised or maximised.
    void ShowAsStored();

    TActionList& Actions() const { return *actions_; }
    TDevice& Device() const { return device_; }
    QTabWidget* PageControl() const { return pageControl_; }
    TFrameBase* CurrentPage() const { return currentPage_; }
    QLabel* StatusPanel(int index) const { return panels_.at(static_cast<size_t>(index)); }
    QMenu* MacroMenu() const { return macroMenu_; }

    // The connection list and the selected entry (-1: none).
    const TProfileList& Connections() const { return connections_; }
    int CurrentConnection() const;
    std::string CurrentProfile() const;
    // As a selection in the connection box: remembered in the settings, the address field follows.
    void SelectConnection(int index);
    int NetAddress() const;

    int SelectedPhase() const { return phase_; }
    void SetPhase(int phase);
    bool MacroRunning() const { return macroRunning_; }
    void SetMacroRunning(bool on) { macroRunning_ = on; }
    // Position of the running ForConnection loop in the connection list; -1 outside a loop.
    int LoopPosition() const;

    // Runs a macro file. Its errors are shown the usual way; true when it ran to its end (a missing file
    // does nothing and counts as such), false when it stopped on a failure or an error.
    bool RunMacroFile(const QString& file);
    TMacroEngine& MacroEngine() const { return *macroEngine_; }
    const TBenchSettings& BenchSettings() const { return bench_; }

    // The device's line: opened around each operation, held while a dial-up port asks for it; the
    // connect timer counts the hold down.
    TDeviceSession& Session() { return session_; }
    int HoldSeconds() const { return session_.HoldSeconds(); }
    QTimer& ConnectTimer() { return connectTimer_; }
    QTimer& AutoTimer() { return autoTimer_; }


    // Installs the connection settings dialog; until there is one, adding and editing are disabled.
    void SetProfileDialog(TProfileDialog dialog);

    // Runs a device operation of the current page or of the window with the current profile's
    // connection open, the wait window shown and the action list busy. Errors go to the error box.
    // 0 on success, -1 on failure (and when there is no current page).
    int RunPageOperation(const std::function<void()>& procedure);

    // The connect timer's second: the start-up macro at the first tick, then the hold countdown and the
    // connect and disconnect buttons.
    void HoldCountdownTick();
    // The auto-poll timer's tick: one poll of the current page.
    void AutoPollTick();

    void PageControlChange();

   signals:
    // The macro named on the command line has run and the window is closed: the program ends now, with
    // exit code 0 when the macro ran to its end and 1 when it stopped on a failure, whatever other windows
    // the macro left open.
    void StartupMacroFinished(bool completed);
    // A macro line is about to run its action (line: 0 for the first line of the file).
    void MacroStepStarting(int line);

   protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

   private:
    // Marks device work in progress (the event loop keeps running inside it): the timers leave the device
    // alone, and a close asked for meanwhile happens once the work is over.
    class TDeviceWork {
       public:
        explicit TDeviceWork(TMainForm& form) : form_(form) { ++form_.deviceWork_; }
        ~TDeviceWork();
        TDeviceWork(const TDeviceWork&) = delete;
        TDeviceWork& operator=(const TDeviceWork&) = delete;

       private:
        TMainForm& form_;
    };

    // Building the window.
    void CreateToolRow();
    void CreateMenus();
    void CreateStatusBar();
    void BindActions();
    void LoadConnections();
    void ReportStartupProblems();
    void ApplyPlacement(const TWindowPlacement& placement);
    TWindowPlacement CurrentPlacement() const;

    // The connection list and the address field.
    void FillConnectionBox(int select);
    void ConnectionBoxActivated(int index);
    void AddressEdited(int address);
    void ShowProfileAddress();
    // False when connection.cfg could not be written (the reason was shown).
    bool SaveConnections();
    void StoreSelection(int index);
    void UpdateDeleteAction();
    // False when the change could not be saved.
    bool AddConnectionExecute();
    bool EditConnectionExecute();
    bool DeleteConnectionExecute();

    // Macros.
    class TMacroHostImpl;
    void CreateMacroEngine();
    void FillMacroMenu();
    void RunMenuMacro(const QString& caption);
    void ReplaceConnections(const std::vector<std::string>& entries);
    void SelectConnectionQuietly(int index);

    // Connect, disconnect and the hold countdown.
    void ConnectClick();
    void DisconnectClick();
    void UpdateConnectButtons();

    // Commands.
    void AutoExecute();
    void SetAutoInterval(int seconds);
    void CheckAutoIntervalItem();
    void ReadHashExecute(TAction& action);
    void FileCommand(TAction& action, const std::function<void(TFrameBase&, const QString&)>& operation);
    // Panel 2: the device last identified and the time of the last successful read.
    void ShowDevicePanel();
    void ShowStatistics();
    void ShowTrafficLog();
    void SelectPageExecute(TAction& action);
    void BringBusyTabToFront();

    TDevice& device_;
    TDeviceSession session_{device_};
    TQtUserInterface& ui_;
    TMainFormOptions options_;
    TMainSettings settings_;
    TProfileList connections_;
    TActionList* actions_;
    TProfileDialog profileDialog_;
    std::unique_ptr<TMacroHost> macroHost_;
    std::unique_ptr<TMacroEngine> macroEngine_;

    QWidget* toolRow_ = nullptr;
    QComboBox* cbConnection_ = nullptr;
    TNetAddressEdit* eNetAdr_ = nullptr;
    QLabel* lbConnect_ = nullptr;
    QToolButton* sbAuto_ = nullptr;
    QToolButton* sbConnect_ = nullptr;
    QToolButton* sbDisconnect_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    QMenu* macroMenu_ = nullptr;
    QMenu* autoMenu_ = nullptr;
    std::array<QAction*, 10> autoIntervalItems_{};
    std::array<QAction*, 4> phaseItems_{};

    QTimer autoTimer_;
    QTimer connectTimer_;

    QPointer<TFrameBase> currentPage_;
    TTrafficLog* trafficLog_ = nullptr;  // a child of the window
    QDateTime lastReadTime_;
    QStringList startupProblems_;
    QString startupMacro_;
    TBenchSettings bench_;
    std::string lastSaveError_;  // the failure to save connection.cfg last reported
    int storedState_ = 1;
    int busyTabIndex_ = -1;
    int phase_ = 0;
    int deviceWork_ = 0;  // device operations running (nested through the event loop)
    bool macroRunning_ = false;
    // The connection list is a macro's loop list: nothing may write it to connection.cfg.
    bool connectionsBorrowed_ = false;
    bool closePending_ = false;
    bool closeUnasked_ = false;  // the start-up macro's end closes without questions
};

}  // namespace tsk::gui
