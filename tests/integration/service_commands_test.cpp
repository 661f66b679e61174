// The window's service commands that talk to the device, in core against the simulator: the identity
// texts, the network address and the baud rate with the frames they send.
#include "core/shell/service_commands.h"

#include "core/text/cp1251.h"
#include "device_on_sim.h"

using namespace tsk;
using namespace e2e;

namespace {

using ServiceCommands = DeviceOnSim;

std::string Hex(const std::string& utf8) {
    const std::string bytes = Utf8ToCp1251(utf8);
    return FormatHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(ServiceCommands, IdentityTextsHaveTheirFieldsLengthWithBlanksForMissingAndNulBytes) {
    Start("meter 17 0 = " + Hex("Контроллер GSM 1 и ещё") + "\nmeter 18 0 = " + Hex("00123") +
          "\nmeter 22 0 = " + Hex("ab") + " 00 63\n");
    const TIdentity identity = ReadDeviceIdentity(device_);
    EXPECT_EQ(identity.deviceType, "Контроллер GSM 1");  // 16 characters of a longer text
    EXPECT_EQ(identity.serialNumber, "00123     ");
    EXPECT_EQ(identity.userNumber, "ab c    ");
    // Plain reads of parameters 0x11, 0x12 and 0x16.
    EXPECT_EQ(trace_.commands,
              (std::vector<std::string>{"03 11 00 00 00", "03 12 00 00 00", "03 16 00 00 00"}));
}

TEST_F(ServiceCommands, IdentityReadStopsAtTheFirstRefusal) {
    Start("meter 17 0 = " + Hex("Контроллер") + "\n");
    EXPECT_EQ(DeviceErrorCode([&] { ReadDeviceIdentity(device_); }), kDeviceParameterUnavailable);
}

TEST_F(ServiceCommands, NetAddressIsWrittenInAPasswordSession) {
    Start();
    WriteNetAddress(device_, 7);
    EXPECT_NE(StateText().find("meter 21 0 = 07\n"), std::string::npos) << StateText();
    // The factory password as the additional one (level 1), the write, the end of the session.
    EXPECT_EQ(trace_.commands,
              (std::vector<std::string>{"1F 00 01 32 34 36 38 31 33 35 37", "10 15 00 07", "20 00 00"}));
}

TEST_F(ServiceCommands, BaudRateReplacesTheRateAndKeepsTheRestOfTheInterfaceRecord) {
    Start("meter 23 0 = 80 25 01 07 02 01\n");
    WriteBaudRate(device_, 19200);
    EXPECT_NE(StateText().find("meter 23 0 = 00 4B 01 07 02 01\n"), std::string::npos) << StateText();
    EXPECT_EQ(trace_.commands.front(), "03 17 00 00 00");
    EXPECT_EQ(trace_.commands.at(2), "10 17 00 00 4B 01 07 02 01");
}

TEST_F(ServiceCommands, BaudRateOfAShortRecordIsAnExchangeErrorAndWritesNothing) {
    Start("meter 23 0 = 80 25 01\n");
    try {
        WriteBaudRate(device_, 19200);
        FAIL() << "a three-byte record was taken";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), DeviceErrorText(kDeviceExchangeError).c_str());
    }
    EXPECT_EQ(trace_.commands, (std::vector<std::string>{"03 17 00 00 00"}));
}

}  // namespace
