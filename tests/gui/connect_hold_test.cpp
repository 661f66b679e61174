// Connect, disconnect and the countdown that holds a line open for a while, against the simulator.
#include <QTest>
#include <QToolButton>

#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

class ConnectHold : public MainFormTest {
   protected:
    void StartOnSim(const std::vector<std::string>& profiles = {"Sim=RS232[5](7,9600,,,,2000)"}) {
        UseSimulator({}, profiles);
        Start();
    }
};

TEST_F(ConnectHold, CountdownShowsTheSecondsLeftAndClosesTheLineAtZero) {
    StartOnSim();
    device_.Connect(form_->CurrentProfile());  // as a dial-up port that asked to hold the line
    ASSERT_TRUE(LineOpen());
    form_->SetHoldSeconds(3);
    auto* connect = Child<QToolButton>("sbConnect");
    auto* disconnect = Child<QToolButton>("sbDisconnect");

    form_->ConnectTimerTimer();
    EXPECT_EQ(Panel(3), QStringLiteral("До разрыва связи осталось 2 с"));
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_FALSE(connect->isEnabled());
    form_->ConnectTimerTimer();
    EXPECT_EQ(Panel(3), QStringLiteral("До разрыва связи осталось 1 с"));
    EXPECT_TRUE(LineOpen());
    form_->ConnectTimerTimer();
    EXPECT_TRUE(Panel(3).isEmpty());
    EXPECT_FALSE(LineOpen());
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_EQ(form_->HoldSeconds(), 0);
}

TEST_F(ConnectHold, TimerRunsEverySecondFromTheStart) {
    StartOnSim();
    EXPECT_TRUE(form_->ConnectTimer().isActive());
    EXPECT_EQ(form_->ConnectTimer().interval(), 1000);
    form_->SetHoldSeconds(2);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Panel(3) == QStringLiteral("До разрыва связи осталось 1 с"); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panel(3).isEmpty(); }, 3000));
}

TEST_F(ConnectHold, DisconnectButtonEndsTheHold) {
    StartOnSim();
    device_.Connect(form_->CurrentProfile());
    form_->SetHoldSeconds(30);
    form_->ConnectTimerTimer();
    QTest::mouseClick(Child<QToolButton>("sbDisconnect"), Qt::LeftButton);
    EXPECT_FALSE(LineOpen());
    EXPECT_EQ(form_->HoldSeconds(), 0);
    form_->ConnectTimerTimer();
    EXPECT_TRUE(Panel(3).isEmpty());
}

TEST_F(ConnectHold, ConnectButtonOnlyForModemProfilesAndNotWhileWaiting) {
    WriteProfiles({"Линия=Модем(P123,1)", "Щит=Opto"});
    Start();
    auto* connect = Child<QToolButton>("sbConnect");
    EXPECT_FALSE(connect->isEnabled());  // disabled until the timer decides
    form_->ConnectTimerTimer();
    EXPECT_TRUE(connect->isEnabled());
    ui_.BeginWait(false);
    form_->ConnectTimerTimer();
    EXPECT_FALSE(connect->isEnabled());
    ui_.EndWait();
    form_->SelectConnection(1);
    form_->ConnectTimerTimer();
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_EQ(Child<QToolButton>("sbConnect")->toolTip(), QStringLiteral("Установить связь"));
    EXPECT_EQ(Child<QToolButton>("sbDisconnect")->statusTip(),
              QStringLiteral("  Разорвать связь с удаленным модемом"));
}

TEST_F(ConnectHold, FailedConnectIsShownAndLeavesTheWindowUsable) {
    WriteProfiles({"Линия=Модем(P123,250)"});
    Start();
    form_->ConnectTimerTimer();
    modal_.Box();
    QTest::mouseClick(Child<QToolButton>("sbConnect"), Qt::LeftButton);
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Ошибка"));
    EXPECT_FALSE(modal_.boxes.at(0).text.isEmpty());
    EXPECT_FALSE(form_->Actions().Busy());
    EXPECT_FALSE(ui_.HasWaitWindow());
    form_->ConnectTimerTimer();
    EXPECT_TRUE(Child<QToolButton>("sbConnect")->isEnabled());
}

}  // namespace
