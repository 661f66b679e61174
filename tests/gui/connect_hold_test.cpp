// Connect, disconnect and the countdown that holds a line open for a while, against the simulator.
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "core/connection/modem.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

class ConnectHold : public MainFormTest {
   protected:
    // The simulated Hayes modem on COM7; the profile's calls are held for holdSeconds after the work.
    // With useRlsd the call is judged by the carrier-detect line.
    void StartOnModem(int holdSeconds, bool useRlsd = false) {
        // For holdSeconds 3 without useRlsd the profile reads Линия=Модем[5](T5551234,7,S12=5,,3);
        // with useRlsd the hold value is followed by ,9600,1 inside the brackets.
        UseSimulator({"--modem"}, {"Линия=Модем[5](T5551234,7,S12=5,," + std::to_string(holdSeconds) +
                                   (useRlsd ? ",9600,1)" : ")")});
        Start();
    }
    // The connect button, once the timer has offered it, dials.
    void Dial() {
        // The connect button stays disabled until a timer tick has judged the profile, so one tick
        // is run by hand before the click.
        form_->HoldCountdownTick();
        auto* connect = Child<QToolButton>("sbConnect");
        ASSERT_TRUE(connect->isEnabled());
        QTest::mouseClick(connect, Qt::LeftButton);
        ASSERT_TRUE(LineOpen());
    }
};

TEST_F(ConnectHold, CountdownShowsTheSecondsLeftAndClosesTheLineAtZero) {
    StartOnModem(3);
    Dial();
    EXPECT_EQ(form_->HoldSeconds(), 3);
    auto* connect = Child<QToolButton>("sbConnect");
    auto* disconnect = Child<QToolButton>("sbDisconnect");

    // Each tick takes one second off the hold and shows what is left in status panel 3; on the
    // tick that reaches zero the panel clears, the line closes and the disconnect button goes off.
    form_->HoldCountdownTick();
    EXPECT_EQ(Panel(3), QStringLiteral("До разрыва связи осталось 2 с"));
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_FALSE(connect->isEnabled());
    form_->HoldCountdownTick();
    EXPECT_EQ(Panel(3), QStringLiteral("До разрыва связи осталось 1 с"));
    EXPECT_TRUE(LineOpen());
    form_->HoldCountdownTick();
    EXPECT_TRUE(Panel(3).isEmpty());
    EXPECT_FALSE(LineOpen());
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_EQ(form_->HoldSeconds(), 0);
}

// A pseudo-terminal has no carrier-detect line: the status bar says once that the call is taken as up.
TEST_F(ConnectHold, LineWithoutCarrierDetectIsToldOnTheStatusBar) {
    // Thirty seconds keep the line open through the tick below.
    StartOnModem(30, true);
    Dial();
    auto* bar = form_->statusBar();
    EXPECT_EQ(bar->currentMessage().toStdString(), tsk::kNoCarrierLinesText);
    bar->clearMessage();
    // The tick after the message was cleared does not show it again, so it appears once per call.
    form_->HoldCountdownTick();
    EXPECT_TRUE(LineOpen());
    EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST_F(ConnectHold, TimerRunsEverySecondFromTheStart) {
    StartOnModem(2);
    // The form's own timer runs from Start at one-second steps, so this test waits on real time,
    // up to three seconds per step, instead of calling the tick.
    EXPECT_TRUE(form_->ConnectTimer().isActive());
    EXPECT_EQ(form_->ConnectTimer().interval(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QToolButton>("sbConnect")->isEnabled(); }, 3000));
    QTest::mouseClick(Child<QToolButton>("sbConnect"), Qt::LeftButton);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Panel(3) == QStringLiteral("До разрыва связи осталось 1 с"); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panel(3).isEmpty(); }, 3000));
    EXPECT_FALSE(LineOpen());
}

TEST_F(ConnectHold, DisconnectButtonEndsTheHold) {
    StartOnModem(30);
    Dial();
    form_->HoldCountdownTick();
    QTest::mouseClick(Child<QToolButton>("sbDisconnect"), Qt::LeftButton);
    EXPECT_FALSE(LineOpen());
    // Disconnect zeroes the hold, so the next tick finds nothing to count down and leaves the
    // panel empty.
    EXPECT_EQ(form_->HoldSeconds(), 0);
    form_->HoldCountdownTick();
    EXPECT_TRUE(Panel(3).isEmpty());
}

TEST_F(ConnectHold, ConnectButtonOnlyForModemProfilesAndNotWhileWaiting) {
    // Sorted, Линия is entry 0 and Щит is entry 1; only the modem entry lets the tick enable
    // connect.
    WriteProfiles({"Линия=Модем(P123,1)", "Щит=Opto"});
    Start();
    auto* connect = Child<QToolButton>("sbConnect");
    EXPECT_FALSE(connect->isEnabled());  // disabled until the timer decides
    form_->HoldCountdownTick();
    EXPECT_TRUE(connect->isEnabled());
    // While a wait window is up, the tick disables the button even on a modem profile.
    ui_.BeginWait();
    form_->HoldCountdownTick();
    EXPECT_FALSE(connect->isEnabled());
    ui_.EndWait();
    form_->SelectConnection(1);
    form_->HoldCountdownTick();
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_EQ(Child<QToolButton>("sbConnect")->toolTip(), QStringLiteral("Установить связь"));
    EXPECT_EQ(Child<QToolButton>("sbDisconnect")->statusTip(),
              QStringLiteral("  Разорвать связь с удаленным модемом"));
}

TEST_F(ConnectHold, FailedConnectIsShownAndLeavesTheWindowUsable) {
    // The connect attempt on this profile fails; the test needs only that an error box appears and
    // that the window recovers.
    WriteProfiles({"Линия=Модем(P123,250)"});
    Start();
    form_->HoldCountdownTick();
    modal_.Box();
    QTest::mouseClick(Child<QToolButton>("sbConnect"), Qt::LeftButton);
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Ошибка"));
    EXPECT_FALSE(modal_.boxes.at(0).text.isEmpty());
    // After the failure, the action list is no longer busy and no wait window is left, so the next
    // tick enables connect again.
    EXPECT_FALSE(form_->Actions().Busy());
    EXPECT_FALSE(ui_.HasWaitWindow());
    form_->HoldCountdownTick();
    EXPECT_TRUE(Child<QToolButton>("sbConnect")->isEnabled());
}

}  // namespace
