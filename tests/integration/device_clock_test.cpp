// Reading and setting the device clock against the simulator.
#include "core/protocol/device_clock.h"

#include <cmath>

#include "core/date_time.h"
#include "device_on_sim.h"

using namespace tsk;
using namespace e2e;

namespace {

using DeviceClock = DeviceOnSim;

constexpr double kSecond = 1.0 / 86400;
// 2009-03-07 14:05:09 as days since 1899-12-30.
constexpr TDateTime kMarch2009 = 39879.0 + (14 * 3600 + 5 * 60 + 9) * kSecond;
// The bytes the set command carries for kMarch2009, as the command trace shows them.
constexpr const char* kMarch2009Bytes = "09 05 0E 07 03 09";

// Seconds between the device clock and what it should show, give or take the run time of the test.
double SecondsOff(const DeviceDateTime& clock, TDateTime expected) {
    // Divides the gap in days by one second's share of a day: a gap of 0.5 s is about 5.8e-6 days
    // and gives 0.5.
    return std::fabs(DecodeDeviceDateTime(clock) - expected) / kSecond;
}

TEST_F(DeviceClock, ReadsTheHostTimeOfAFreshDevice) {
    Start();
    EXPECT_LE(SecondsOff(ReadDeviceClock(device_), NowDateTime()), 2.0);
}

TEST_F(DeviceClock, SetTimeReadsBack) {
    Start();
    // SyncDeviceClock asks the callback for the time and returns the value it wrote.
    const TDateTime written = SyncDeviceClock(device_, [] { return kMarch2009; });
    EXPECT_EQ(written, kMarch2009);
    // An unprotected device takes the set at once, so one read and one set are all that is sent.
    EXPECT_EQ(trace_.commands,
              (std::vector<std::string>{"03 14 00 00 00", std::string("10 20 00 ") + kMarch2009Bytes}));
    EXPECT_LE(SecondsOff(ReadDeviceClock(device_), kMarch2009), 2.0);
    // After the set, the saved simulator state must not hold a zero clock offset.
    EXPECT_EQ(StateText().find("\nclock_offset = 0\n"), std::string::npos) << StateText();
}

TEST_F(DeviceClock, RefusedSetAuthorizesAndSetsAgainWithTheTimeTakenAgain) {
    Start("protect = 1\n");
    TDateTime now = kMarch2009;
    // Each call moves the time on by ten seconds. The retry after the password then carries
    // kMarch2009 + 10 s, which proves the time was taken again.
    SyncDeviceClock(device_, [&] {
        const TDateTime t = now;
        now += 10 * kSecond;
        return t;
    });
    EXPECT_TRUE(ui_.prompts.empty());  // the factory password was accepted
    EXPECT_EQ(trace_.commands,
              (std::vector<std::string>{"03 14 00 00 00", std::string("10 20 00 ") + kMarch2009Bytes,
                                        "1F 00 00 32 34 36 38 31 33 35 37", "10 20 02 13 05 0E 07 03 09"}));
    EXPECT_LE(SecondsOff(ReadDeviceClock(device_), kMarch2009 + 10 * kSecond), 2.0);
}

TEST_F(DeviceClock, CancelledPasswordLeavesTheClock) {
    Start("protect = 1\npassword 0 = 31 31 31 31 32 32 32 32\n");
    // A nullopt answer makes the scripted prompt cancel. The sync then fails as unauthorized, and
    // the clock keeps the host time.
    ui_.passwords = {std::nullopt};
    EXPECT_EQ(DeviceErrorCode([&] { SyncDeviceClock(device_, [] { return kMarch2009; }); }),
              kDeviceUnauthorized);
    EXPECT_EQ(ui_.prompts.size(), 1u);
    EXPECT_LE(SecondsOff(ReadDeviceClock(device_), NowDateTime()), 2.0);
}

TEST_F(DeviceClock, OtherRefusalsAreGeneralErrors) {
    Start("error 32 = 7\n");
    try {
        SyncDeviceClock(device_, [] { return kMarch2009; });
        FAIL() << "no error";
    } catch (const TDeviceException& e) {
        FAIL() << "raised as a device error, code " << e.code;
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Устройство занято");
    }
    // Only the read and the refused set were sent.
    EXPECT_EQ(trace_.commands.size(), 2u);  // no password was tried
}

TEST_F(DeviceClock, SoftwareFiveHundredGetsTheLongTimeOut) {
    // The set's reply comes 1.5 s late: past the port's own time-out (about 0.6 s here), within 8 s.
    Start("", {"--faults", "none,delay:1500"});
    SyncDeviceClock(device_, [] { return kMarch2009; });  // "0512"
    EXPECT_LE(SecondsOff(ReadDeviceClock(device_), kMarch2009), 3.0);
}

TEST_F(DeviceClock, OtherSoftwareWaitsThePortTimeOut) {
    // Setting both version parameters to "0612" leaves the set with the port's short time-out, so
    // the 1.5 s delay fails it.
    Start("controller 20 0 = 30 36 31 32\nmeter 20 0 = 30 36 31 32\n", {"--faults", "none,delay:1500"});
    try {
        SyncDeviceClock(device_, [] { return kMarch2009; });  // "0612"
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Нет связи с электросчетчиком");
    }
}

}  // namespace
