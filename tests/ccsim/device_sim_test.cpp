// The simulated device's password sessions, write protection, clock and forced refusals, in process,
// and the state-file lines that keep them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/state_file.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

// Status and data of the device's answer to a command sent in the Plain layout to address 5.
struct Result {
    // status is an int so that -1 can mark a missing or malformed reply, a value outside the byte
    // range of real statuses.
    int status;
    std::string data;
    friend bool operator==(const Result&, const Result&) = default;
};

// GoogleTest calls this to print a Result when a comparison fails.
void PrintTo(const Result& r, std::ostream* os) {
    *os << "status " << r.status << " data \"" << r.data << "\"";
}

// The result is byte 2 of the reply's command as the status and bytes 3 onward as spaced hex data;
// a reply shorter than 3 bytes counts as bad.
Result Send(DeviceModel& device, std::string_view command) {
    const auto bytes = tsk::ParseHexBytes(command).value();
    tsk::TFrameAddress address;
    address.netAddress = 5;
    std::vector<uint8_t> frame(tsk::kFrameBufferSize);
    frame.resize(tsk::BuildFrame(frame.data(), tsk::FrameLayout::Plain, address, bytes.data(), bytes.size()));
    const auto reply = device.HandleFrame(frame.data(), frame.size());
    if (!reply) return {-1, "no reply"};
    const auto parsed = tsk::ParseFrame(reply->data(), reply->size());
    if (!parsed || parsed->commandLength < 3) return {-1, "bad reply"};
    return {parsed->command[2], tsk::FormatHex(parsed->command + 3, parsed->commandLength - 3)};
}

// The factory password is given as spaced hex bytes for appending to a command.
constexpr std::string_view kFactory = "32 34 36 38 31 33 35 37";
// The command is 1F with byte 00 followed by "0" and the level, so only levels 0 to 9 form a
// single hex byte: level 1 gives "1F 00 01 …".
std::string EnterPassword(int level, std::string_view password = kFactory) {
    return "1F 00 0" + std::to_string(level) + " " + std::string(password);
}

const Result kOk = {0, ""};
// Refusals carry no data, so a Result compares equal to these only when the data is empty too.
const Result kRefused = {kStatusUnauthorized, ""};
const Result kBadArgument = {kStatusArgumentUnavailable, ""};

TEST(DeviceSimPasswords, SessionsOpenWithTheRightPasswordAndEndOnRequest) {
    DeviceState state = FactoryState();
    state.writeProtect = true;
    // With writeProtect set, writes are refused until a session is open, while a wrong password is
    // answered as a bad argument, not as unauthorized.
    DeviceModel device(state);

    EXPECT_EQ(Send(device, "10 1E 00 01"), kRefused);
    EXPECT_EQ(Send(device, EnterPassword(0, "32 34 36 38 31 33 35 38")), kBadArgument);
    EXPECT_FALSE(device.SessionLevel());
    EXPECT_EQ(Send(device, EnterPassword(2)), kBadArgument);                 // no such level
    EXPECT_EQ(Send(device, "1F 00 00 32 34 36 38 31 33 35"), kBadArgument);  // seven bytes

    EXPECT_EQ(Send(device, EnterPassword(0)), kOk);
    EXPECT_EQ(device.SessionLevel(), 0);
    EXPECT_EQ(Send(device, "10 1E 00 01"), kOk);
    // Command 20 ends the session, and after that writes are refused again.
    EXPECT_EQ(Send(device, "20 00 00"), kOk);
    EXPECT_FALSE(device.SessionLevel());
    EXPECT_EQ(Send(device, "10 1E 00 02"), kRefused);

    // A wrong password ends an open session as well.
    EXPECT_EQ(Send(device, EnterPassword(0)), kOk);
    // A wrong password closes the session opened just before, so the next write is refused.
    EXPECT_EQ(Send(device, EnterPassword(1, "00 00 00 00 00 00 00 00")), kBadArgument);
    EXPECT_EQ(Send(device, "10 1E 00 03"), kRefused);

    // Reads never need a session.
    EXPECT_EQ(Send(device, "03 1E 00 00 00"), (Result{0, "01"}));
}

// A level 1 session may write parameters 0x15 and 0x17 and its own password at index 1, but not
// 0x1E, the clock 0x20 or password index 0.
TEST(DeviceSimPasswords, AdditionalLevelReachesOnlyAddressLinkAndItsOwnPassword) {
    DeviceState state = FactoryState();
    state.writeProtect = true;
    DeviceModel device(state);
    EXPECT_EQ(Send(device, EnterPassword(1)), kOk);
    EXPECT_EQ(Send(device, "10 15 00 07"), kOk);                 // network address
    EXPECT_EQ(Send(device, "10 17 00 80 25 00 00 00 00"), kOk);  // link parameters
    EXPECT_EQ(Send(device, "10 1E 00 01"), kRefused);
    EXPECT_EQ(Send(device, "10 20 00 00 00 00 01 01 09"), kRefused);  // the clock
    EXPECT_EQ(Send(device, "10 25 00 31 31 31 31 31 31 31 31"), kRefused);
    EXPECT_EQ(Send(device, "10 25 01 31 31 31 31 31 31 31 31"), kOk);
    // The password changed at index 1 takes effect at once for opening a new level 1 session.
    EXPECT_EQ(Send(device, EnterPassword(1, "31 31 31 31 31 31 31 31")), kOk);
}

TEST(DeviceSimPasswords, PasswordChangeNeedsASessionEvenUnprotectedAndIsKept) {
    DeviceModel device;  // not write-protected
    std::vector<DeviceState> saved;
    // The callback gets a copy of the state after each accepted change; refused writes and
    // password entries add nothing, so the two entries are the 1E write and the password change.
    device.SetOnChange([&](const DeviceState& s) { saved.push_back(s); });

    EXPECT_EQ(Send(device, "10 25 00 38 37 36 35 34 33 32 31"), kRefused);
    EXPECT_EQ(Send(device, "10 1E 00 01"), kOk);  // other writes need none
    EXPECT_EQ(Send(device, EnterPassword(0)), kOk);
    EXPECT_EQ(Send(device, "10 25 00 38 37 36 35"), kBadArgument);  // not eight bytes
    EXPECT_EQ(Send(device, "10 25 02 38 37 36 35 34 33 32 31"), kBadArgument);
    EXPECT_EQ(Send(device, "10 25 00 38 37 36 35 34 33 32 31"), kOk);
    // A stored password cannot be read back, even from within an open session.
    EXPECT_EQ(Send(device, "03 25 00 00 00").status, kStatusArgumentUnavailable);  // never read back

    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].passwords[0], (Password{'8', '7', '6', '5', '4', '3', '2', '1'}));
    EXPECT_EQ(saved[1].passwords[1], kFactoryPassword);
    // Once changed, the factory password no longer opens level 0.
    EXPECT_EQ(Send(device, EnterPassword(0)), kBadArgument);
    EXPECT_EQ(Send(device, EnterPassword(0, "38 37 36 35 34 33 32 31")), kOk);
}

TEST(DeviceSimClock, RunsAtTheHostTimePlusTheOffsetAWriteSets) {
    // 2009-03-07 14:05:09 on the host's local clock.
    int64_t host = 1236434709;
    DeviceModel device;
    // The clock lambda captures host by reference, so raising host later moves the device clock
    // with it.
    device.SetHostClock([&] { return host; });
    std::vector<DeviceState> saved;
    device.SetOnChange([&](const DeviceState& s) { saved.push_back(s); });

    // Clock bytes run second, minute, hour, day, month, year: 09 05 0E 07 03 09 is 14:05:09 on 7
    // March, year 09.
    EXPECT_EQ(Send(device, "03 20 00 00 00"), (Result{0, "09 05 0E 07 03 09"}));
    // Set to 2024-02-29 23:59:58, then a second passes on the host.
    EXPECT_EQ(Send(device, "10 20 00 3A 3B 17 1D 02 18"), kOk);
    ASSERT_EQ(saved.size(), 1u);
    // Setting the clock stores only the difference between the value written and the host time,
    // and this is what goes into the state.
    EXPECT_EQ(saved[0].clockOffsetSeconds, 1709251198 - 1236434709);
    host += 2;
    // With host moved on by 2 seconds, 23:59:58 on 29 February becomes 00:00:00 on 1 March, year
    // 0x18.
    EXPECT_EQ(Send(device, "23 20 00 00 00"), (Result{0, "00 00 00 01 03 18"}));
    // Index 02 is also accepted as a clock write, and the read right after it shows exactly the
    // value written because the host has not advanced.
    EXPECT_EQ(Send(device, "10 20 02 00 00 00 01 01 00"), kOk);  // the authorized set
    EXPECT_EQ(Send(device, "03 20 00 00 00"), (Result{0, "00 00 00 01 01 00"}));

    const char* refused[] = {
        "10 20 01 00 00 00 01 01 09",  // no such set
        "10 20 00 00 00 00 01 01",     // five bytes
        "10 20 00 00 00 00 1E 02 09",  // 30 February
        "10 20 00 00 00 00 1D 02 09",  // 29 February 2009
        "10 20 00 00 00 00 00 01 09",  // day 0
        "10 20 00 00 00 00 01 0D 09",  // month 13
        "10 20 00 00 00 18 01 01 09",  // hour 24
        "10 20 00 3C 00 00 01 01 09",  // second 60
    };
    for (const char* command : refused) EXPECT_EQ(Send(device, command), kBadArgument) << command;
    // None of the refused writes reach the callback, so there are still only the two accepted
    // sets.
    EXPECT_EQ(saved.size(), 2u);
}

TEST(DeviceSimErrors, ForcedStatusAnswersReadsAndWritesOfThatParameterOnly) {
    DeviceState state = FactoryState();
    state.forcedStatus[0x55] = 7;
    state.forcedStatus[kClockParameter] = 5;
    DeviceModel device(state);
    // A forced status answers reads under command 03 and 33 and writes under command 10, always
    // without data.
    EXPECT_EQ(Send(device, "03 55 00 00 00"), (Result{7, ""}));
    EXPECT_EQ(Send(device, "33 55 01 00 00"), (Result{7, ""}));
    EXPECT_EQ(Send(device, "10 55 00 01"), (Result{7, ""}));
    EXPECT_EQ(Send(device, "03 20 00 00 00"), (Result{5, ""}));
    // Parameters with no forced status still answer normally.
    EXPECT_EQ(Send(device, "03 14 00 00 00"), (Result{0, "30 35 31 32"}));
}

TEST(DeviceSimStateFile, NewLinesReadBackAndBadOnesAreNamed) {
    DeviceState state = FactoryState();
    state.writeProtect = true;
    state.clockOffsetSeconds = -3600;
    state.passwords[1] = {'a', 'b', 'c', ' ', ' ', ' ', ' ', ' '};
    state.forcedStatus = {{0x55, 7}, {81, 1}};
    // The state text writes parameters of error lines in decimal, so 0x55 appears as "error 85".
    const std::string text = FormatStateText(state);
    for (const char* line :
         {"\nprotect = 1\n", "\nclock_offset = -3600\n", "\npassword 0 = 32 34 36 38 31 33 35 37\n",
          "\npassword 1 = 61 62 63 20 20 20 20 20\n", "\nerror 85 = 7\n", "\nerror 81 = 1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    std::vector<std::string> lines;
    // Only text ending in '\n' becomes a line, and the last line end closes the final line.
    for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
        lines.push_back(text.substr(pos, end - pos));
    }
    const StateText back = ParseStateText(lines);
    // Protection, offset, passwords, forced statuses and parameters all come back unchanged.
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.state.writeProtect, true);
    EXPECT_EQ(back.state.clockOffsetSeconds, -3600);
    EXPECT_EQ(back.state.passwords, state.passwords);
    EXPECT_EQ(back.state.forcedStatus, state.forcedStatus);
    EXPECT_EQ(back.state.parameters, state.parameters);

    // Hand-written error lines also take 0x or 0X hex in either case, and clock_offset takes a
    // leading '+'.
    const std::vector<std::string> hand = {
        "error 0x55 = 7",                        // 1
        "error 0XfF = 2",                        // 2
        "clock_offset = +42",                    // 3
        "protect = 2",                           // 4 bad
        "password 2 = 32 34 36 38 31 33 35 37",  // 5 bad level
        "password 0 = 31 32",                    // 6 bad: not eight bytes
        "error 5 = 0",                           // 7 bad: 0 is no refusal
        "error 0x100 = 1",                       // 8 bad parameter
        "error 0x = 1",                          // 9 bad parameter
        "clock_offset = 1.5",                    // 10 bad
        "password = 31 31 31 31 31 31 31 31",    // 11 bad: no level
    };
    const StateText parsed = ParseStateText(hand);
    std::vector<size_t> bad;
    for (const auto& p : parsed.problems) bad.push_back(p.line);
    EXPECT_EQ(bad, (std::vector<size_t>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(parsed.state.forcedStatus, (std::map<uint8_t, uint8_t>{{0x55, 7}, {0xFF, 2}}));
    EXPECT_EQ(parsed.state.clockOffsetSeconds, 42);
    EXPECT_FALSE(parsed.state.writeProtect);
    EXPECT_EQ(parsed.state.passwords[0], kFactoryPassword);
}

}  // namespace
}  // namespace ccsim
