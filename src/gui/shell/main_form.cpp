/*
 * Builds the main window: a tool row with read, auto and write buttons and the connection
 * controls; a tab widget of pages; menus; and a four-panel status bar, all wired to one
 * TActionList. currentPage_ is the shared state. PageControlChange refreshes it on every tab
 * change and whenever the window becomes active, and the preview item, Tab handling and statistics
 * paths all read it. Two timers run: autoTimer_ drives AutoPollTick, and connectTimer_ ticks each
 * second from construction on. Closing is deferred while deviceWork_ is above zero and can be
 * refused over unwritten page changes. Window placement is read from settings_ at start and
 * written only when a close is accepted.
 */
#include "gui/shell/main_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "core/protocol/device.h"
#include "core/protocol/show_warning.h"
#include "core/shell/macro_engine.h"
#include "core/shell/macro_host.h"
#include "gui/pages/frame_base.h"
#include "gui/shell/about_form.h"
#include "gui/common/action_list.h"
#include "gui/shell/command_line.h"
#include "gui/shell/configurator.h"
#include "gui/common/menu_mnemonics.h"
#include "gui/shell/net_address_edit.h"
#include "gui/shell/profile_order.h"
#include "gui/shell/qt_user_interface.h"
#include "gui/shell/traffic_log.h"
#include "gui/shell/wait_form.h"
#include "gui/shell/window_placement.h"

namespace tsk::gui {
namespace {

// Also the floor that ApplyPlacement puts on a stored size and the smallest size that FitOnScreens
// may return.
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 600;
// 4000 ms matches the 4 s item that CreateToolRow checks in the interval menu.
constexpr int kAutoIntervalMs = 4000;
// Drives HoldCountdownTick; unlike autoTimer_, this timer is started in the constructor.
constexpr int kConnectTimerMs = 1000;
// The hint colour of the program, 0x80FFFF in the Windows BGR order: a pale yellow.
const QColor kHintColour(0xFF, 0xFF, 0x80);

// The width is fixed, and the given horizontal alignment is always combined with vertical
// centring.
QLabel* NewPanel(QWidget* parent, const char* name, int width, Qt::Alignment alignment) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(width);
    panel->setAlignment(alignment | Qt::AlignVCenter);
    return panel;
}

// The page on a tab: the tab itself or its first page child.
TFrameBase* PageOf(QWidget* tab) {
    // qobject_cast gives null for a tab that is not itself a page; only direct children are
    // searched after that, and a null tab yields null.
    auto* page = qobject_cast<TFrameBase*>(tab);
    if (!page && tab) page = tab->findChild<TFrameBase*>(QString(), Qt::FindDirectChildrenOnly);
    return page;
}

// Text only, at least 64 pixels wide.
QToolButton* NewToolButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(64);
    return button;
}

// "short | long" spread over a widget's tooltip and status tip.
void SetWidgetHint(QWidget* widget, const QString& hint) {
    // indexOf gives -1 when there is no '|'. Then left(-1) and mid(0) both return the whole hint,
    // so the tooltip and the status tip get the same text. With "A | B" the tooltip is "A" and the
    // status tip is " B", since only the tooltip is trimmed.
    const qsizetype bar = hint.indexOf(u'|');
    widget->setToolTip(hint.left(bar).trimmed());
    widget->setStatusTip(hint.mid(bar + 1));
}

}  // namespace

// connections_ reads options_.profileListPath, so it depends on options_ being declared before it
// in the class: members are initialised in declaration order, not in the order of this list.
TMainForm::TMainForm(TDevice& device, TQtUserInterface& ui, TMainFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      device_(device),
      ui_(ui),
      options_(std::move(options)),
      connections_(options_.profileListPath, ProfileLess),
      actions_(new TActionList(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setMinimumSize(kMinWidth, kMinHeight);
    // QToolTip::setPalette is application-wide, so every tooltip of the program takes these
    // colours.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, kHintColour);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);

    CreateToolRow();
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    // The active tab's caption is bold, the others one point smaller.
    const QFont tabFont = pageControl_->tabBar()->font();
    // pointSizeF is -1 for a pixel-sized font, and that case falls to the pixel branch. A 9 pt
    // font gives "8pt"; a 13 px font gives "12px", and the pixel size never goes below 1.
    const QString inactiveSize =
        tabFont.pointSizeF() > 1
            ? QString::number(tabFont.pointSizeF() - 1) + QStringLiteral("pt")
            : QString::number(std::max(1, tabFont.pixelSize() - 1)) + QStringLiteral("px");
    pageControl_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; } "
                                                         "QTabBar::tab:!selected { font-size: ") +
                                          inactiveSize + QStringLiteral("; }"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(toolRow_);
    layout->addWidget(pageControl_, 1);
    setCentralWidget(central);
    CreateMenus();
    CreateStatusBar();
    // Recording from the start: opened after a failure, the log shows what happened.
    trafficLog_ = new TTrafficLog(device_, this);
    BindActions();
    CreateMacroEngine();
    // Panel 0 is handed to ui_ together with the window. The destructor clears both links, so ui_
    // never keeps a pointer to a destroyed form.
    ui_.SetMainWindow(this, panels_[0]);
    // The lambda reads macroRunning_ at each call, so ui_ always sees the current state rather
    // than a copy.
    ui_.SetMacroRunningSource([this] { return macroRunning_; });

    // The message is only queued here; it is shown once the event loop runs, through the
    // single-shot call at the end of the constructor.
    if (const auto problem = settings_.LoadProblem()) {
        startupProblems_
            << QString::fromStdString(*problem) +
                   QStringLiteral("\nПрограмма работает с настройками по умолчанию и не изменяет этот файл.");
    }
    LoadConnections();

    // The first argument that is not a switch becomes the startup macro only when IsMacroFile
    // accepts it.
    const TPhaseSwitches switches = ScanPhaseSwitches(options_.arguments);
    // SetPhase indexes phaseItems_, so CreateMenus has to run before this line.
    SetPhase(switches.phase);
    if (IsMacroFile(switches.firstNonSwitch)) {
        startupMacro_ = switches.firstNonSwitch;
    }

    setWindowTitle(QString::fromUtf8(kProductName));
    (*actions_)[QStringLiteral("Read")].SetHint(QStringLiteral("Прочитать | Прочитать с контроллера"));
    (*actions_)[QStringLiteral("Write")].SetHint(QStringLiteral("Записать | Записать в контроллер"));
    ShowProfileAddress();

    const TWindowPlacement placement = settings_.ReadPlacement();
    HideUnsupportedActions(*actions_);
    // createPages is optional; without it the tab widget stays empty and PageControlChange takes
    // the no-page path.
    if (options_.createPages) options_.createPages(*pageControl_, *actions_, device_);
    // What a page tells of its work (how many values a write sent) goes to panel 1.
    for (int i = 0; i < pageControl_->count(); ++i) {
        // Only the pages present at this point are connected to panel 1; a tab added later gets no
        // such link here.
        if (TFrameBase* page = PageOf(pageControl_->widget(i)))
            connect(page, &TFrameBase::StatusMessage, panels_[1], &QLabel::setText);
    }
    // Called once by hand because currentChanged is connected only further down, so the first tab
    // would otherwise never be activated.
    PageControlChange();
    // The placement read above is applied only after the pages exist.
    ApplyPlacement(placement);
    bench_ = settings_.ReadBench();

    connect(pageControl_, &QTabWidget::currentChanged, this, &TMainForm::PageControlChange);
    autoTimer_.setInterval(kAutoIntervalMs);
    connect(&autoTimer_, &QTimer::timeout, this, &TMainForm::AutoPollTick);
    connectTimer_.setInterval(kConnectTimerMs);
    connect(&connectTimer_, &QTimer::timeout, this, &TMainForm::HoldCountdownTick);
    connectTimer_.start();
    // A zero-delay single shot waits for the event loop, so the warnings appear after construction
    // has finished.
    if (!startupProblems_.isEmpty()) QTimer::singleShot(0, this, &TMainForm::ReportStartupProblems);
}

TMainForm::~TMainForm() {
    // The timers are stopped first so that no tick arrives while ui_ is being unlinked.
    autoTimer_.stop();
    connectTimer_.stop();
    ui_.SetMainWindow(nullptr, nullptr);
    ui_.SetMacroRunningSource(nullptr);
}

void TMainForm::CreateToolRow() {
    toolRow_ = new QWidget(this);
    toolRow_->setObjectName(QStringLiteral("ToolRow"));
    auto* row = new QHBoxLayout(toolRow_);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    auto* sbRead = NewToolButton(toolRow_, "sbRead");
    sbAuto_ = NewToolButton(toolRow_, "sbAuto");
    auto* sbWrite = NewToolButton(toolRow_, "sbWrite");
    sbRead->setDefaultAction((*actions_)[QStringLiteral("Read")].Action());
    sbAuto_->setDefaultAction((*actions_)[QStringLiteral("Auto")].Action());
    sbWrite->setDefaultAction((*actions_)[QStringLiteral("Write")].Action());

    autoMenu_ = new QMenu(this);
    autoMenu_->setObjectName(QStringLiteral("AutoMenu"));
    auto* intervals = new QActionGroup(this);
    // Ten items, 1 to 10 s, stored at index seconds - 1; the action group makes them mutually
    // exclusive.
    for (int seconds = 1; seconds <= 10; ++seconds) {
        QAction* item = autoMenu_->addAction(QStringLiteral("%1 с").arg(seconds));
        item->setObjectName(QStringLiteral("AutoDelay%1").arg(seconds));
        item->setCheckable(true);
        intervals->addAction(item);
        connect(item, &QAction::triggered, this, [this, seconds] { SetAutoInterval(seconds); });
        autoIntervalItems_[static_cast<size_t>(seconds - 1)] = item;
    }
    // Index 3 is the 4 s item, matching kAutoIntervalMs.
    autoIntervalItems_[3]->setChecked(true);
    sbAuto_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sbAuto_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The interval cannot change while polling.
        if (!sbAuto_->isChecked()) autoMenu_->popup(sbAuto_->mapToGlobal(at));
    });

    lbConnect_ = new QLabel(QStringLiteral("Подключение"), toolRow_);
    lbConnect_->setObjectName(QStringLiteral("lbConnect"));
    // The filter catches Ctrl plus a right click on this label and opens the statistics box (see
    // eventFilter).
    lbConnect_->installEventFilter(this);
    cbConnection_ = new QComboBox(toolRow_);
    cbConnection_->setObjectName(QStringLiteral("cbConnection"));
    cbConnection_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbConnection_->setMinimumContentsLength(12);
    cbConnection_->setContextMenuPolicy(Qt::CustomContextMenu);
    // activated fires only on a user choice, not when the index is changed from code.
    connect(cbConnection_, &QComboBox::activated, this, &TMainForm::ConnectionBoxActivated);

    auto* lbNetAdr = new QLabel(QStringLiteral("Сетевой\nадрес:"), toolRow_);
    lbNetAdr->setObjectName(QStringLiteral("lbNetAdr"));
    eNetAdr_ = new TNetAddressEdit(toolRow_);
    eNetAdr_->setObjectName(QStringLiteral("eNetAdr"));
    connect(eNetAdr_, &TNetAddressEdit::AddressEdited, this, &TMainForm::AddressEdited);

    sbConnect_ = NewToolButton(toolRow_, "sbConnect");
    sbConnect_->setText(QStringLiteral("Связь"));
    SetWidgetHint(sbConnect_, QStringLiteral("Установить связь |  Установить связь с удаленным модемом"));
    // Both buttons start disabled; other code of the form enables them.
    sbConnect_->setEnabled(false);
    connect(sbConnect_, &QToolButton::clicked, this, &TMainForm::ConnectClick);
    sbDisconnect_ = NewToolButton(toolRow_, "sbDisconnect");
    sbDisconnect_->setText(QStringLiteral("Разрыв"));
    SetWidgetHint(sbDisconnect_, QStringLiteral("Разорвать связь |  Разорвать связь с удаленным модемом"));
    sbDisconnect_->setEnabled(false);
    connect(sbDisconnect_, &QToolButton::clicked, this, &TMainForm::DisconnectClick);

    row->addWidget(sbRead);
    row->addWidget(sbAuto_);
    row->addWidget(sbWrite);
    row->addSpacing(12);
    row->addWidget(lbConnect_);
    // Stretch 1 lets the connection box take the spare width of the row.
    row->addWidget(cbConnection_, 1);
    row->addSpacing(15);
    row->addWidget(lbNetAdr);
    row->addWidget(eNetAdr_);
    row->addSpacing(8);
    row->addWidget(sbConnect_);
    row->addWidget(sbDisconnect_);
}

void TMainForm::CreateMenus() {
    // Returns the shared QAction itself, so an action placed in several menus keeps one state
    // everywhere.
    const auto action = [this](const char* name) { return (*actions_)[QString::fromLatin1(name)].Action(); };
    // A menu item of its own caption that stands for an action: it follows the action's visibility and
    // enabled state and runs it.
    const auto link = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* source = (*actions_)[QString::fromLatin1(name)].Action();
        QAction* item = menu->addAction(caption);
        item->setObjectName(QStringLiteral("mi") + QString::fromLatin1(name));
        // follow copies both states at once and again on each changed signal of the source. Since
        // item is the context object, these connections end when the item is destroyed.
        const auto follow = [item, source] {
            item->setVisible(source->isVisible());
            item->setEnabled(source->isEnabled());
        };
        follow();
        connect(source, &QAction::changed, item, follow);
        // The menu item triggers the source, so the source's own triggered handlers do the work.
        connect(item, &QAction::triggered, source, &QAction::trigger);
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(action("Read"));
    file->addAction(action("Write"));
    file->addSeparator();
    for (const char* name : {"SaveToFile", "SaveToXLS", "LoadFromFile", "PrintChart", "PrintTable"}) {
        file->addAction(action(name));
    }
    // The print preview of the page's table, offered wherever printing is.
    QAction* preview = file->addAction(QStringLiteral("Предварительный просмотр"));
    preview->setObjectName(QStringLiteral("miPreview"));
    QAction* printTable = action("PrintTable");
    // The preview follows PrintTable's visibility and enabled state, the same way link does for
    // linked items.
    const auto followPrint = [preview, printTable] {
        preview->setVisible(printTable->isVisible());
        preview->setEnabled(printTable->isEnabled());
    };
    followPrint();
    connect(printTable, &QAction::changed, preview, followPrint);
    // With no current page nothing happens. An exception from PreviewTable is shown as a warning
    // instead of escaping the Qt slot.
    connect(preview, &QAction::triggered, this, [this] {
        if (!currentPage_) return;
        try {
            currentPage_->PreviewTable();
        } catch (const std::exception& e) {
            ShowWarning(e.what());
        }
    });
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("miExit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // close goes through closeEvent, so the exit item gets the same deferral and unwritten-changes
    // question as the window's close button.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    macroMenu_ = menuBar()->addMenu(QStringLiteral("&Макрокоманды"));
    macroMenu_->setObjectName(QStringLiteral("MacroMenu"));
    // The macro menu starts hidden; showing it is left to other code.
    macroMenu_->menuAction()->setVisible(false);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Настройки"));
    settings->setObjectName(QStringLiteral("SettingsMenu"));
    QMenu* phases = settings->addMenu(QStringLiteral("Выбор фазы"));
    phases->setObjectName(QStringLiteral("PhaseMenu"));
    phases->menuAction()->setVisible(false);
    auto* phaseGroup = new QActionGroup(this);
    const char* phaseCaptions[] = {"суммарно", "Фаза A", "Фаза B", "Фаза C"};
    // Each phase number is both the index into phaseItems_ and the value passed to SetPhase, so
    // only 0 .. 3 are valid.
    for (int phase = 0; phase < 4; ++phase) {
        QAction* item = phases->addAction(QString::fromUtf8(phaseCaptions[phase]));
        item->setObjectName(QStringLiteral("miPhase%1").arg(phase));
        item->setCheckable(true);
        phaseGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, phase] { SetPhase(phase); });
        phaseItems_[static_cast<size_t>(phase)] = item;
    }
    settings->addSeparator();
    link(settings, "EditConnection", QStringLiteral("Настройка основного порта..."));

    QMenu* service = menuBar()->addMenu(QStringLiteral("&Сервис"));
    service->setObjectName(QStringLiteral("ServiceMenu"));
    service->addAction(action("SyncTime"));
    service->addAction(action("SetTime"));
    link(service, "SetExtMod", QStringLiteral("Конфигурация модуля расширения..."));
    service->addAction(action("SetRoute"));
    service->addAction(action("ConfigModem"));
    service->addAction(action("NewParol"));
    service->addAction(action("ClearComercArh"));
    service->addAction(action("ConfigLED"));
    link(service, "ResursBattery", QStringLiteral("Ресурс батареи..."));
    service->addAction(action("SetStamp"));
    link(service, "ControlLoad", QStringLiteral("Управление нагрузкой..."));
    link(service, "MagnitTime", QStringLiteral("Настройки датчика магнита..."));
    link(service, "DlmsConfig", QStringLiteral("Конфигурация DLMS..."));
    link(service, "LCDLight", QStringLiteral("Подсветка индикатора..."));
    service->addSeparator();
    service->addAction(action("Statistics"));
    service->addAction(action("TrafficLog"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Помощь"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    QAction* about = help->addAction(QStringLiteral("О программе..."));
    about->setObjectName(QStringLiteral("miAbout"));
    // The about dialog lives on the stack and is run modally, so it is destroyed when exec
    // returns.
    connect(about, &QAction::triggered, this, [this] { TAboutForm(this).exec(); });

    auto* connectionMenu = new QMenu(this);
    connectionMenu->setObjectName(QStringLiteral("ConnectionMenu"));
    connectionMenu->addAction(action("AddConnection"));
    connectionMenu->addAction(action("EditConnection"));
    connectionMenu->addAction(action("DeleteConnection"));
    connect(
        cbConnection_, &QWidget::customContextMenuRequested, this,
        [this, connectionMenu](const QPoint& at) { connectionMenu->popup(cbConnection_->mapToGlobal(at)); });
    // The macro menu gives its letters itself, once it has been made again from the folder.
    for (QMenu* menu : {file, settings, service, help, connectionMenu}) KeepMnemonics(*menu);
}

void TMainForm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The panels are 25, 300, 170 and 200 pixels wide. Panel 0 is the one handed to ui_, and panel
    // 1 receives status tips and page messages.
    panels_[0] = NewPanel(bar, "Panel0", 25, Qt::AlignHCenter);
    panels_[1] = NewPanel(bar, "Panel1", 300, Qt::AlignLeft);
    panels_[2] = NewPanel(bar, "Panel2", 170, Qt::AlignHCenter);
    // The device and the time of the last read take more than 170 pixels in most fonts.
    panels_[2]->setMinimumWidth(170);
    // setFixedWidth set both the minimum and the maximum; lifting only the maximum lets panel 2
    // grow beyond 170.
    panels_[2]->setMaximumWidth(QWIDGETSIZE_MAX);
    panels_[3] = NewPanel(bar, "Panel3", 200, Qt::AlignLeft);
    // The panels are added left to right in index order.
    for (QLabel* panel : panels_) bar->addWidget(panel);
    // Lets eventFilter catch a double click on panel 0.
    panels_[0]->installEventFilter(this);
}

void TMainForm::ApplyPlacement(const TWindowPlacement& placement) {
    // Sizes are floored at the minimum: a stored 640 x 480 becomes 800 x 600, while the left and
    // top stay as stored.
    const QRect stored(placement.left, placement.top, std::max(placement.width, kMinWidth),
                       std::max(placement.height, kMinHeight));
    // A window stored on a monitor that is gone, or mostly off the screens now, comes back where it shows.
    QList<QRect> screens;
    // The primary screen comes first in the list, followed by each other screen once.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
    }
    setGeometry(FitOnScreens(stored, screens, QSize(kMinWidth, kMinHeight)));
    // Kept for ShowAsStored, because showing the window is left to the caller after construction.
    storedState_ = placement.state;
}

void TMainForm::ShowAsStored() {
    // State codes: 2 means minimized, 3 means maximized, and any other value shows the window
    // normally. CurrentPlacement writes the same codes, with 1 for normal.
    if (storedState_ == 2) {
        showMinimized();
    } else if (storedState_ == 3) {
        showMaximized();
    } else {
        show();
    }
}

TWindowPlacement TMainForm::CurrentPlacement() const {
    TWindowPlacement p;
    p.state = isMinimized() ? 2 : isMaximized() ? 3 : 1;
    // normalGeometry gives the restored rectangle, so a maximized or minimized window still stores
    // a usable size and position.
    const QRect normal = normalGeometry();
    p.left = normal.left();
    p.top = normal.top();
    p.width = normal.width();
    p.height = normal.height();
    return p;
}

void TMainForm::ReportStartupProblems() {
    // The list is emptied before the first warning is shown, so a second call has nothing left to
    // repeat.
    const QStringList problems = std::exchange(startupProblems_, {});
    for (const QString& problem : problems) ShowWarning(problem.toStdString());
}

void TMainForm::SetPhase(int phase) {
    phase_ = phase;
    device_.SetPhase(phase);
    // setChecked emits toggled, not triggered, so checking the item here does not call SetPhase
    // again.
    phaseItems_[static_cast<size_t>(phase)]->setChecked(true);
}

void TMainForm::PageControlChange() {
    TFrameBase* page = PageOf(pageControl_->currentWidget());
    // Set even to null, so the preview item and Tab handling see that no page is current.
    currentPage_ = page;
    if (page) {
        page->Activate();
        pageControl_->setFocus();
        return;
    }
    // Without a page there is nothing to read, write or save.
    for (const auto& action : actions_->Actions()) {
        // Page-dependent actions are hidden, while Read, Auto and Write below are only disabled.
        if (action->Category() == QLatin1String(kFrameDependance)) action->SetVisible(false);
    }
    for (const char* name : {"Read", "Auto", "Write"})
        (*actions_)[QString::fromLatin1(name)].SetEnabled(false);
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The long part of every hint goes to panel 1; Qt would otherwise cover all panels with it.
        panels_[1]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::changeEvent(QEvent* event) {
    // Coming back to the window re-runs PageControlChange, so the current page is activated again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) PageControlChange();
    QMainWindow::changeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (deviceWork_ > 0) {
        // The exchange on the stack needs this window: stop it and close when it has ended.
        closePending_ = true;
        if (TWaitForm* wait = ui_.WaitForm()) wait->Cancel();
        event->ignore();
        return;
    }
    // The question is skipped while a macro runs or when closeUnasked_ is set. Otherwise the count
    // covers every page, not just the current one, and the default answer is no.
    if (!macroRunning_ && !closeUnasked_) {
        int unwritten = 0;
        for (int i = 0; i < pageControl_->count(); ++i) {
            if (const auto* page = PageOf(pageControl_->widget(i))) unwritten += page->UnwrittenChanges();
        }
        if (unwritten > 0 &&
            !ui_.AskYesNo("Выход",
                          "Изменено и не записано в прибор значений: " + std::to_string(unwritten) +
                              ".\nЗакрыть программу? Изменения будут потеряны.",
                          false)) {
            event->ignore();
            return;
        }
    }
    // The timers are stopped and the placement written only on the path that accepts the close.
    autoTimer_.stop();
    connectTimer_.stop();
    settings_.WritePlacement(CurrentPlacement());
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbConnect_ && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only Ctrl plus a right click opens the statistics; the event is consumed so the label
        // sees nothing.
        if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ControlModifier)) {
            ShowStatistics();
            return true;
        }
    }
    if (watched == panels_[0] && event->type() == QEvent::MouseButtonDblClick) {
        // Acts only while ui_ reports a wait window; otherwise the double click passes on.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && ui_.HasWaitWindow()) {
            BringBusyTabToFront();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::focusNextPrevChild(bool next) {
    // Only forward Tab is offered to the page first; Shift+Tab goes straight to Qt.
    if (next && currentPage_ && currentPage_->HandleTab(QApplication::focusWidget())) return true;
    return QMainWindow::focusNextPrevChild(next);
}

void TMainForm::BringBusyTabToFront() {
    // The index is range-checked against the current tab count. PageControlChange is called by
    // hand because setCurrentIndex emits currentChanged only when the index actually changes.
    if (busyTabIndex_ >= 0 && busyTabIndex_ < pageControl_->count()) {
        pageControl_->setCurrentIndex(busyTabIndex_);
        PageControlChange();
    }
    // The wait window is raised and activated so it is not left behind the main window.
    if (TWaitForm* wait = ui_.WaitForm()) {
        wait->raise();
        wait->activateWindow();
    }
}

}  // namespace tsk::gui
