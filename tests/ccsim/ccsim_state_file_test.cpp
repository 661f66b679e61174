// The simulator's state file: written and read back unchanged, bad lines skipped and reported.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ccsim/state_file.h"
#include "support/temp_folder.h"

namespace ccsim {
namespace {

using tsk::test::ReadBytes;
using tsk::test::TTempFolder;
using tsk::test::WriteBytes;

// Only the address, the serial and the parameters are compared; the other DeviceState fields do
// not take part here.
void ExpectSameState(const DeviceState& a, const DeviceState& b) {
    EXPECT_EQ(a.identity.netAddress, b.identity.netAddress);
    EXPECT_EQ(a.identity.serialNumber, b.identity.serialNumber);
    EXPECT_EQ(a.parameters, b.parameters);
}

TEST(CcsimStateFile, SavedStateReadsBackAndIsReadable) {
    TTempFolder dir;
    const std::string path = dir.File("device.state");
    DeviceState state = FactoryState();
    state.identity.netAddress = 217;
    state.identity.serialNumber = ToSerialNumber("A0000042");
    // The extremes of key and byte are used: meter 255 255 and the bytes 00, FF and 7F.
    state.parameters[{Target::Meter, 255, 255}] = {0x00, 0xFF, 0x7F};
    // An empty value is written as "controller 3 1 =" with nothing after the '=', and it must read
    // back as present.
    state.parameters[{Target::Controller, 3, 1}] = {};  // present but empty

    SaveStateFile(path, state);
    const std::string text = ReadBytes(path);
    // Each expected line is searched with a line end on both sides so that it matches a whole
    // line; this also means none of them may be the first line of the file.
    EXPECT_NE(text.find("\naddress = 217\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nserial = A0000042\n"), std::string::npos) << text;
    // Controller 20 0 is decimal for parameter 0x14 of the factory state, whose bytes 30 35 31 32
    // are the same ones device_sim_test reads back.
    EXPECT_NE(text.find("\ncontroller 20 0 = 30 35 31 32\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncontroller 3 1 =\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nmeter 255 255 = 00 FF 7F\n"), std::string::npos) << text;

    std::ostringstream errors;
    // A clean file must load with nothing written to the error stream.
    const auto loaded = LoadStateFile(path, errors);
    ASSERT_TRUE(loaded);
    ExpectSameState(*loaded, state);
    EXPECT_EQ(errors.str(), "");
}

TEST(CcsimStateFile, MissingFileIsNoStateAndNoError) {
    TTempFolder dir;
    std::ostringstream errors;
    // An absent file gives no state and no message, so a caller can start from the factory state
    // without a warning.
    EXPECT_FALSE(LoadStateFile(dir.File("absent.state"), errors));
    EXPECT_EQ(errors.str(), "");
}

TEST(CcsimStateFile, BadLinesAreSkippedAndNamedByNumber) {
    const std::vector<std::string> lines = {
        "# hand-edited",                   // 1
        "",                                // 2
        "  address = 9   # bench seat 3",  // 3
        "address = 256",                   // 4 bad
        "serial = 1234????",               // 5 bad: wildcard
        "serial = 1234567",                // 6 bad: short
        "serial = 87654321\r",             // 7
        "meter 0 0 = 01 02",               // 8
        "meter 1 0 = 1 02",                // 9 bad: one digit
        "meter 1 0 = 0G",                  // 10 bad
        "gateway 1 0 = 01",                // 11 bad target
        "controller 256 0 = 01",           // 12 bad parameter
        "controller 1 = 01",               // 13 bad: no index
        "controller 1 2 3",                // 14 bad: no '='
        "controller 1 2 =",                // 15 empty value
        "controller\t4 0\t=\tAB CD",       // 16 tabs
    };
    const StateText parsed = ParseStateText(lines);

    std::vector<size_t> badLines;
    for (const StateProblem& p : parsed.problems) {
        badLines.push_back(p.line);
        EXPECT_FALSE(p.message.empty());
    }
    // Problems come in line order, and blank or comment lines are never reported.
    EXPECT_EQ(badLines, (std::vector<size_t>{4, 5, 6, 9, 10, 11, 12, 13, 14}));

    EXPECT_EQ(parsed.state.identity.netAddress, 9);
    EXPECT_EQ(parsed.state.identity.serialNumber, ToSerialNumber("87654321"));
    const ParameterStore expected = {
        {{Target::Meter, 0, 0}, {0x01, 0x02}},
        {{Target::Controller, 1, 2}, {}},
        {{Target::Controller, 4, 0}, {0xAB, 0xCD}},
    };
    EXPECT_EQ(parsed.state.parameters, expected);
}

TEST(CcsimStateFile, LoadReportsSkippedLinesWithFileAndLine) {
    TTempFolder dir;
    const std::string path = dir.File("device.state");
    // The bad middle line ends in "\r\n"; the line after it is still read, which leaves two
    // parameters.
    WriteBytes(path, "meter 0 0 = 01 01\nmeter 0 1 = zz\r\nmeter 2 0 = 05\n");
    std::ostringstream errors;
    const auto loaded = LoadStateFile(path, errors);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->parameters.size(), 2u);
    // The message has the form path:line: text (line skipped), one line per skipped line.
    EXPECT_EQ(errors.str(), path + ":2: value must be hex bytes such as 30 35 31 32 (line skipped)\n");
}

}  // namespace
}  // namespace ccsim
