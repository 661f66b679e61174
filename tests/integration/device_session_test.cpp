// The device session against the simulated Hayes modem: the line is opened for the work and closed after
// it, or held for the modem's idle hang-up seconds and closed at the tick that ends the hold; failures
// close it or leave it as asked.
#include "core/protocol/device_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/error.h"
#include "modem_on_sim.h"

namespace tsk {
namespace {

using ccsim::DialOutcome;
using ccsim::ModemLine;
using test::ErrorOf;

class DeviceSession : public test::ModemPort {
   protected:
    // Idle hang-up 3 s: the port asks for three seconds of hold.
    static constexpr const char* kHeld = "Линия=Модем[5](T5551234,7,S12=5,,3)";
    // Idle hang-up 0: nothing is held.
    static constexpr const char* kNotHeld = "Линия=Модем[5](T5551234,7,S12=5,,0)";

    void Identify() {
        device_.SetControllerMode(true);
        device_.Identify();
    }

    TDeviceSession session_{device_};
};

TEST_F(DeviceSession, HeldCallIsKeptForTheNextWorkAndHungUpAtTheTickThatEndsTheHold) {
    Start();
    session_.Run(kHeld, [&] { Identify(); });
    EXPECT_EQ(session_.State(), TSessionState::Held);
    EXPECT_EQ(session_.HoldSeconds(), 3);
    EXPECT_EQ(modem_->Line(), ModemLine::OnLine);

    EXPECT_FALSE(session_.Tick());
    EXPECT_EQ(session_.HoldSeconds(), 2);
    // More work within the hold uses the call there is and starts the hold afresh.
    session_.Run(kHeld, [&] { Identify(); });
    EXPECT_EQ(modem_->Dials(), 1);
    EXPECT_EQ(session_.HoldSeconds(), 3);

    EXPECT_FALSE(session_.Tick());
    EXPECT_FALSE(session_.Tick());
    EXPECT_EQ(modem_->Line(), ModemLine::OnLine);
    EXPECT_TRUE(session_.Tick());
    EXPECT_EQ(session_.State(), TSessionState::Closed);
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
    EXPECT_EQ(modem_->HangUps(), 1);
    // A closed session's ticks do nothing.
    EXPECT_FALSE(session_.Tick());
    EXPECT_EQ(modem_->HangUps(), 1);
}

TEST_F(DeviceSession, LineWithoutHoldIsOpenForTheWorkOnlyAndTheWaitWindowCoversIt) {
    Start();
    TSessionState during = TSessionState::Closed;
    session_.Run(kNotHeld,
                 [&] {
                     during = session_.State();
                     Identify();
                 },
                 {.showWait = true, .onFailure = TOnFailure::Close});
    EXPECT_EQ(during, TSessionState::Open);
    EXPECT_EQ(session_.State(), TSessionState::Closed);
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
    // The line is closed while the wait window still shows.
    ASSERT_GE(ui_.waitEvents.size(), 3u);
    EXPECT_EQ(ui_.waitEvents.front(), "begin");
    EXPECT_EQ(ui_.waitEvents.back(), "end");
    EXPECT_EQ(ui_.waitEvents.at(ui_.waitEvents.size() - 2), "Разрыв связи...");
}

TEST_F(DeviceSession, FailedWorkClosesTheLineAfterTheWaitWindowOrLeavesItAsAsked) {
    Start();
    EXPECT_EQ(ErrorOf([&] {
                  session_.Run(kHeld, [] { throw TError("сбой"); },
                               {.showWait = true, .onFailure = TOnFailure::Close});
              }),
              "сбой");
    EXPECT_EQ(session_.State(), TSessionState::Closed);
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
    // The wait window was gone before the line was closed.
    ASSERT_GE(ui_.waitEvents.size(), 2u);
    EXPECT_EQ(ui_.waitEvents.at(ui_.waitEvents.size() - 2), "end");
    EXPECT_EQ(ui_.waitEvents.back(), "Разрыв связи...");

    // Background work that fails leaves the call and its hold alone.
    EXPECT_EQ(ErrorOf([&] {
                  session_.Run(kHeld, [] { throw TError("сбой"); },
                               {.showWait = false, .onFailure = TOnFailure::Leave});
              }),
              "сбой");
    EXPECT_EQ(session_.State(), TSessionState::Held);
    EXPECT_EQ(modem_->Line(), ModemLine::OnLine);
    session_.Close();
    EXPECT_EQ(session_.State(), TSessionState::Closed);
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
}

TEST_F(DeviceSession, FailedOpeningRunsNoWorkAndLeavesNoHold) {
    ccsim::HayesModemOptions options;
    options.dials = {DialOutcome::Busy};
    Start(options);
    bool ran = false;
    EXPECT_EQ(ErrorOf([&] { session_.Run(kHeld, [&] { ran = true; }); }), kLineBusyText);
    EXPECT_FALSE(ran);
    EXPECT_EQ(session_.State(), TSessionState::Closed);
    EXPECT_EQ(session_.HoldSeconds(), 0);
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
}

}  // namespace
}  // namespace tsk
