// The dial-up modem port against the simulated Hayes modem on a pseudo-terminal, in process: the AT
// dialogue, every result word, the user's cancel, the kept call, the hang-up on close and bad modems.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/connection/modem.h"
#include "core/error.h"
#include "modem_on_sim.h"

namespace tsk {
namespace {

using test::ErrorOf;

using ccsim::DialOutcome;
using ccsim::ModemLine;
using test::kWaitMs;
using test::ModemPort;

// The whole cycle on one simulator: Connect sends the init string and dials, Identify runs over
// the call, Disconnect hangs up, and a second Connect dials again.
TEST_F(ModemPort, DialsExchangesThroughTheCallAndHangsUpOnClose) {
    Start();
    EXPECT_EQ(device_.Connect(kProfile), 30);  // the idle hang-up time
    EXPECT_EQ(modem_->Line(), ModemLine::OnLine);
    device_.SetControllerMode(true);
    EXPECT_NO_THROW(device_.Identify());
    // The init string puts E1 between the profile's S12=5 and, from its last field 45, S7=45, the
    // Hayes wait-for-carrier register; the dial is ATDT followed by the number.
    EXPECT_EQ(modem_->Commands(), (std::vector<std::string>{"ATS12=5E1S7=45", "ATDT5551234"}));
    EXPECT_EQ(ui_.waitTexts.front(), kModemInitWaitText);
    // The tone-dialling letter gives way to a blank.
    EXPECT_NE(
        std::find(ui_.waitTexts.begin(), ui_.waitTexts.end(), std::string(kModemDialWaitText) + " 5551234"),
        ui_.waitTexts.end());
    // A pseudo-terminal has no carrier-detect line: said once, then the port's own state counts.
    EXPECT_EQ(ui_.notices, (std::vector<std::string>{kNoCarrierLinesText}));

    // Disconnect leaves the port in LineDown rather than Uninitialised, so the next Connect skips
    // the init string.
    device_.Disconnect();
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
    EXPECT_EQ(modem_->HangUps(), 1);
    EXPECT_FALSE(Modem().LineOpen());
    EXPECT_EQ(Modem().State(), TModemState::LineDown);

    // The next open dials again without the init string.
    device_.Connect(kProfile);
    EXPECT_EQ(modem_->Commands().back(), "ATDT5551234");
    EXPECT_EQ(modem_->Commands().size(), 4u);  // init, dial, ATH, dial
    // The carrier-line notice is not repeated on the second open.
    EXPECT_EQ(ui_.notices.size(), 1u);
}

// Connect with an identical profile keeps the same port object, so the pointer comparison shows
// the call was not redialled.
TEST_F(ModemPort, OpeningTheSameProfileAgainKeepsTheCall) {
    Start();
    device_.Connect(kProfile);
    TPort* first = &device_.Connection().Port();
    device_.Connect(kProfile);
    EXPECT_EQ(&device_.Connection().Port(), first);
    EXPECT_EQ(modem_->Dials(), 1);
    EXPECT_EQ(modem_->Line(), ModemLine::OnLine);
    device_.SetControllerMode(true);
    EXPECT_NO_THROW(device_.Identify());

    // Another number is another port: the call is hung up when its port goes.
    device_.Connect("Другой=Модем(T5550000,7,S12=5)");
    EXPECT_EQ(modem_->HangUps(), 1);
    EXPECT_EQ(modem_->Dials(), 2);
}

// One simulator serves all six failures: each Connect takes the next outcome from the queue, and
// both spellings of no dial tone give the same message.
TEST_F(ModemPort, EveryFailureWordGivesItsMessageAndReleasesTheLine) {
    struct Case {
        DialOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {DialOutcome::Busy, kLineBusyText},          {DialOutcome::NoCarrier, kNoRemoteModemText},
        {DialOutcome::NoDialtone, kNoDialToneText},  {DialOutcome::NoDialTone, kNoDialToneText},
        {DialOutcome::NoAnswer, kNoRemoteModemText}, {DialOutcome::Error, kDialErrorText},
    };
    ccsim::HayesModemOptions options;
    // The queue order matches the cases, so the loop's n-th Connect meets the n-th outcome.
    for (const Case& c : cases) options.dials.push_back(c.outcome);
    Start(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorOf([&] { device_.Connect(kProfile); }), c.message);
        EXPECT_FALSE(Modem().LineOpen());
        EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
        // Never connected: the next open initialises the modem again.
        EXPECT_EQ(Modem().State(), TModemState::Uninitialised);
    }
    // One dial per failure shows that no failure is retried.
    EXPECT_EQ(modem_->Dials(), 6);
    // The list is used up: this one connects.
    EXPECT_EQ(device_.Connect(kProfile), 30);
}

// The first dial connects and is hung up, so the state is LineDown. A busy redial keeps LineDown
// instead of falling back to Uninitialised.
TEST_F(ModemPort, AFailedRedialAfterACallOnlyDials) {
    ccsim::HayesModemOptions options;
    options.dials = {DialOutcome::Connect, DialOutcome::Busy};
    Start(options);
    device_.Connect(kProfile);
    device_.Disconnect();
    EXPECT_EQ(ErrorOf([&] { device_.Connect(kProfile); }), kLineBusyText);
    EXPECT_EQ(Modem().State(), TModemState::LineDown);
    const auto commands = modem_->Commands();
    // A count of one shows the redial went out without a second init string.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "ATS12=5E1S7=45"), 1);
}

// Ring never brings a CONNECT, and the last field 2 instead of 45 keeps the carrier wait short. A
// wait that runs out is reported as no remote modem.
TEST_F(ModemPort, AConnectWaitThatRunsOutIsAFailedCallNotAConnection) {
    ccsim::HayesModemOptions options;
    options.dials = {DialOutcome::Ring};
    Start(options);
    EXPECT_EQ(ErrorOf([&] { device_.Connect("Линия=Модем(T5551234,7,S12=5,2)"); }), kNoRemoteModemText);
    // The simulator may see the hang-up after Connect has thrown, so the test polls for up to
    // kWaitMs.
    EXPECT_TRUE(WaitFor(ModemLine::OnHook));
    EXPECT_EQ(Modem().State(), TModemState::Uninitialised);
}

// CheckAbort turns true as soon as the simulator reports Dialling, so the cancel lands in the
// middle of the dial.
TEST_F(ModemPort, CancelWhileDiallingLeavesTheLineOnHook) {
    ccsim::HayesModemOptions options;
    options.dials = {DialOutcome::Ring};
    Start(options);
    ui_.cancelWhileDialling = modem_.get();
    EXPECT_EQ(ErrorOf([&] { device_.Connect(kProfile); }), kUserAbortText);
    // Cleared before the later Connect, which would otherwise be cancelled as well.
    ui_.cancelWhileDialling = nullptr;
    // The broken-off count is updated on the simulator thread, so it is polled rather than read
    // once.
    EXPECT_TRUE(modem_->WaitUntil([&] { return modem_->BrokenOffDials() == 1; }, kWaitMs));
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
    EXPECT_FALSE(Modem().LineOpen());
    // The modem still takes commands: the next dial connects.
    EXPECT_EQ(device_.Connect(kProfile), 30);
}

// Drop connects and then hangs up from the far end, so Identify fails with the remote hang-up
// text.
TEST_F(ModemPort, TheFarEndHangingUpEndsTheExchange) {
    ccsim::HayesModemOptions options;
    options.dials = {DialOutcome::Drop};
    Start(options);
    device_.Connect(kProfile);
    device_.SetControllerMode(true);
    EXPECT_EQ(ErrorOf([&] { device_.Identify(); }), kRemoteHungUpText);
    EXPECT_EQ(Modem().State(), TModemState::LineDown);
}

// A TModem built without TDevice has to hang up in its destructor.
TEST_F(ModemPort, DestroyingAConnectedPortHangsUp) {
    Start();
    {
        TModem port(std::string_view("T5551234,7,S12=5"));
        port.Open();
        EXPECT_EQ(modem_->Line(), ModemLine::OnLine);
    }
    EXPECT_EQ(modem_->Line(), ModemLine::OnHook);
    EXPECT_EQ(modem_->HangUps(), 1);
}

// The init error text carries the init string without its AT prefix.
TEST_F(ModemPort, AModemAnsweringGarbageFailsTheInitAndReleasesTheLine) {
    ccsim::HayesModemOptions options;
    options.behaviour = ccsim::ModemBehaviour::Garbage;
    Start(options);
    EXPECT_EQ(ErrorOf([&] { device_.Connect(kProfile); }), std::string(kModemInitErrorText) + "S12=5E1S7=45");
    EXPECT_FALSE(Modem().LineOpen());
}

TEST_F(ModemPort, ASilentModemFailsWithNoModem) {
    ccsim::HayesModemOptions options;
    options.behaviour = ccsim::ModemBehaviour::Silent;
    Start(options);
    EXPECT_EQ(ErrorOf([&] { device_.Connect(kProfile); }), kNoModemText);
    EXPECT_FALSE(Modem().LineOpen());
}

// The port is never opened, so Write and Read move no bytes and return 0.
TEST_F(ModemPort, NoFramesPassBeforeTheCallIsUp) {
    Start();
    TModem port(std::string_view("T5551234,7"));
    const uint8_t frame[] = {1, 2, 3};
    uint8_t reply[8];
    EXPECT_EQ(port.Write(frame, 3), 0);
    EXPECT_EQ(port.Read(reply, 8, 10), 0);
}

}  // namespace
}  // namespace tsk
