// The run wrapper around a device operation, the wait window and its cancel button, and auto-poll, against
// the simulator on a pseudo-terminal.
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include "core/protocol/device.h"
#include "gui/shell/wait_form.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

// Each test starts the main form on the simulator and adds one test page that supports only the
// listed operations; by default that is read only.
class RunOperation : public MainFormTest {
   protected:
    // The reply time-out is long: only the cancel button or the simulator's delay ends a wait.
    TestPage& StartOnSim(const std::vector<std::string>& simArgs,
                         std::initializer_list<int> supported = {kPageRead}) {
        UseSimulator(simArgs, {"Sim=RS232[5](7,9600,,,,10000)"});
        Start();
        return AddPage(supported);
    }
};

TEST_F(RunOperation, ReadRunsThePageInsideTheWaitWindowAndClosesTheLine) {
    auto& page = StartOnSim({});
    bool waitShown = false;
    bool busy = false;
    bool lineOpen = false;
    // The callback runs inside the operation, so it records the wait window, the busy flag and the
    // line as they are during the exchange.
    page.onRead = [&] {
        device_.ReadParameter(tsk::kParamSoftwareVersion);
        waitShown = ui_.HasWaitWindow();
        busy = form_->Actions().Busy();
        lineOpen = LineOpen();
    };
    // The click returns only after the operation has ended, so every check below sees the state
    // after the run.
    QTest::mouseClick(Child<QToolButton>("sbRead"), Qt::LeftButton);
    EXPECT_EQ(page.reads, 1);
    EXPECT_TRUE(waitShown);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(lineOpen);
    // A result of 0 marks a completed run. After it the line is closed, the wait window is gone
    // and the connect timer runs again.
    EXPECT_EQ(Action("Read").Result(), 0);
    EXPECT_FALSE(LineOpen());
    EXPECT_FALSE(ui_.HasWaitWindow());
    EXPECT_FALSE(form_->Actions().Busy());
    EXPECT_TRUE(form_->ConnectTimer().isActive());
}

TEST_F(RunOperation, CancelEndsAWaitingExchangeAtOnceAndTheWindowKeepsPainting) {
    // The simulator delays its reply by 5000 ms, so the exchange is still waiting when the cancel
    // comes at 600 ms.
    auto& page = StartOnSim({"--faults", "delay:5000"});
    page.onRead = [&] { device_.ReadParameter(tsk::kParamSoftwareVersion); };
    QElapsedTimer clock;
    qint64 cancelledAt = -1;
    qint64 reportedAt = -1;
    QSet<QString> statusLines;
    QSet<QString> spinner;
    int writesDuringRead = 0;
    form_->Actions().SetHandler(QStringLiteral("Write"), [&](TAction&) { ++writesDuringRead; });
    // The action is enabled so that a swallowed write comes from the running read, not from a
    // disabled button.
    Action("Write").SetEnabled(true);

    QTimer probe;
    // Every 20 ms the probe samples the wait window's status line and the spinner panel, which
    // shows whether the window repaints while the line is silent.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (TWaitForm* wait = ui_.WaitForm()) {
            statusLines << wait->StatusLine();
            spinner << Panel(0);
        }
    });
    probe.start(20);
    // The timer fires from inside the nested loop of the running read. It tries a write and a
    // second read, then presses cancel and notes the time.
    QTimer::singleShot(600, [&] {
        TWaitForm* wait = ui_.WaitForm();
        ASSERT_NE(wait, nullptr);
        // A second command meanwhile is swallowed.
        Action("Write").Action()->trigger();
        QTest::mouseClick(Child<QToolButton>("sbRead"), Qt::LeftButton);
        cancelledAt = clock.elapsed();
        wait->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    });
    // The next modal window must be the message box that reports the cancel; it is recorded and
    // closed with Ok.
    modal_.Then([&](QWidget* window) {
        reportedAt = clock.elapsed();
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        modal_.boxes.push_back({box->windowTitle(), box->text(), box->icon()});
        box->button(QMessageBox::Ok)->click();
    });
    clock.start();
    // The trigger blocks until the operation ends. Timers and the modal handler run while it
    // waits.
    Action("Read").Action()->trigger();
    probe.stop();

    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, QStringLiteral("Ошибка"));
    EXPECT_EQ(modal_.boxes[0].text, QStringLiteral("Обмен прерван пользователем !"));
    EXPECT_EQ(modal_.boxes[0].icon, QMessageBox::Warning);
    ASSERT_GE(cancelledAt, 0);
    // The box must come within 500 ms of the cancel, well before the 5000 ms reply delay.
    EXPECT_LT(reportedAt - cancelledAt, 500) << "the exchange went on after the cancel";
    EXPECT_LT(reportedAt, 4000) << "the exchange ran to the simulator's reply";
    EXPECT_EQ(page.reads, 1);
    EXPECT_EQ(writesDuringRead, 0);
    // A cancelled run gives a result of -1, and the page's read ran only once despite the second
    // click.
    EXPECT_EQ(Action("Read").Result(), -1);
    // The wait window moved while the line was silent.
    EXPECT_GE(statusLines.size(), 3);
    EXPECT_GE(spinner.size(), 3);
    EXPECT_TRUE(Panel(0).isEmpty());
    EXPECT_FALSE(ui_.HasWaitWindow());
    EXPECT_FALSE(LineOpen());
    EXPECT_FALSE(form_->Actions().Busy());
    EXPECT_TRUE(form_->ConnectTimer().isActive());
}

TEST_F(RunOperation, ClosingTheWindowDuringAnExchangeStopsItAndThenCloses) {
    auto& page = StartOnSim({"--faults", "delay:5000"});
    page.onRead = [&] { device_.ReadParameter(tsk::kParamSoftwareVersion); };
    // The close comes at 300 ms, during the 5000 ms delay, and must first end the exchange with
    // the usual cancel box.
    QTimer::singleShot(300, [&] { form_->close(); });
    modal_.Box();
    QElapsedTimer clock;
    clock.start();
    Action("Read").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Обмен прерван пользователем !"));
    // The form hides only after the box is closed; closing it must still save the settings file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->isVisible(); }, 2000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(FileExists(SettingsPath()));  // closed the normal way: the placement was stored
}

TEST_F(RunOperation, FailedOpenIsReportedAndTheOperationDoesNotRun) {
    // The profile's port 9 is mapped to a path that does not exist, so opening the line fails.
    WriteProfiles({"Нет порта=RS232(9)"});
    WriteSettings({"[ports]", "COM9=" + dir_.File("no-such-tty")});
    Start();
    auto& page = AddPage({kPageRead});
    modal_.Box();
    // ExecuteByName returns false because the line could not be opened. The page's read is never
    // called, and the error box names the missing path.
    EXPECT_FALSE(form_->Actions().ExecuteByName(QStringLiteral("Read"), {}));
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(page.reads, 0);
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(modal_.boxes.at(0).text.contains(QStringLiteral("no-such-tty")))
        << modal_.boxes.at(0).text.toStdString();
}

TEST_F(RunOperation, WithoutAPageNothingRuns) {
    Start();
    // Without a current page the run returns -1 and does not call the operation; the connect timer
    // still runs.
    EXPECT_EQ(form_->RunPageOperation([] { ADD_FAILURE() << "ran without a page"; }), -1);
    EXPECT_TRUE(form_->ConnectTimer().isActive());
}

TEST_F(RunOperation, AutoPollShowsErrorsInTheStatusBarOnly) {
    WriteProfiles({"Нет порта=RS232(9)"});
    WriteSettings({"[ports]", "COM9=" + dir_.File("no-such-tty")});
    Start();
    auto& page = AddPage({kPageRead, kPageAuto});
    ASSERT_TRUE(Action("Auto").Enabled());
    QTest::mouseClick(Child<QToolButton>("sbAuto"), Qt::LeftButton);
    EXPECT_TRUE(form_->AutoTimer().isActive());
    // The default auto-poll interval is 4000 ms.
    EXPECT_EQ(form_->AutoTimer().interval(), 4000);
    // The tick is called directly instead of waiting 4 s. No box is expected, so the failed open
    // is reported only in status panel 1.
    form_->AutoPollTick();
    EXPECT_EQ(page.polls, 0);
    EXPECT_TRUE(Panel(1).contains(QStringLiteral("no-such-tty"))) << Panel(1).toStdString();
    EXPECT_TRUE(form_->AutoTimer().isActive());  // polling goes on
    QTest::mouseClick(Child<QToolButton>("sbAuto"), Qt::LeftButton);
    EXPECT_FALSE(form_->AutoTimer().isActive());
}

TEST_F(RunOperation, AutoPollRunsThePageAndTheIntervalComesFromThePopup) {
    auto& page = StartOnSim({}, {kPageRead, kPageAuto});
    page.onPoll = [&] { device_.ReadParameter(tsk::kParamSoftwareVersion); };
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("AutoMenu"));
    ASSERT_NE(menu, nullptr);
    // The first popup item selects a 1 s interval and is checked. The fourth item, checked before,
    // is not.
    menu->actions().at(0)->trigger();  // "1 с"
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("1 с"));
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_FALSE(menu->actions().at(3)->isChecked());
    Action("Auto").Action()->trigger();
    // With a 1 s interval, two polls should come well within 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.polls >= 2; }, 5000));
    Action("Auto").Action()->trigger();
    EXPECT_FALSE(form_->AutoTimer().isActive());
    EXPECT_TRUE(Panel(1).isEmpty());
    // After polling stops, the line closes within a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !LineOpen(); }, 1000));
}

}  // namespace
