// The ccsim command line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ccsim/options.h"

namespace ccsim {
namespace {

// The program name is put in front as argv[0]; args is taken by value, so the caller's list is not
// changed.
Options Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ccsim");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(CcsimOptions, EveryOptionIsTaken) {
    // Both value forms appear, "--address=17" and "--serial 00000042", and the flags take no value
    // at all.
    const Options o = Parse({"--state", "s.txt", "--address=17", "--serial", "00000042", "--baud", "0",
                             "--parity", "--link", "/tmp/ttyCC", "--echo-line", "--loopback", "--faults",
                             "bad-crc*2", "--precommand-status", "4", "--verbose"});
    EXPECT_EQ(o.statePath, "s.txt");
    EXPECT_EQ(o.address, 17);
    EXPECT_EQ(o.serial, ToSerialNumber("00000042"));
    // An explicit 0 is a set value, while an absent --baud leaves baud unset, as the defaults
    // check shows.
    EXPECT_EQ(o.baud, 0u);  // pacing off, unlike no --baud at all
    EXPECT_EQ(o.linkPath, "/tmp/ttyCC");
    EXPECT_TRUE(o.parity);
    EXPECT_TRUE(o.echoLine);
    EXPECT_TRUE(o.loopback);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.preCommandStatus, 4);
    // Next is called on a copy because o is const; "bad-crc*2" makes the first queued fault a
    // BadCrc.
    Options copy = o;
    EXPECT_EQ(copy.faults.Next().kind, FaultKind::BadCrc);

    const Options defaults = Parse({});
    // These fields test false when their options are absent, which is distinct from a given 0.
    EXPECT_FALSE(defaults.baud);
    EXPECT_FALSE(defaults.address);
    EXPECT_FALSE(defaults.serial);
    EXPECT_FALSE(defaults.parity);
    EXPECT_TRUE(Parse({"--help"}).help);
}

TEST(CcsimOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--address", "256"}, "--address: \"256\" is not a number 0..255"},
        {{"--address"}, "--address needs a value"},
        {{"--serial", "1234567"}, "--serial: \"1234567\" is not 8 printable characters without '?'"},
        {{"--serial", "1234567?"}, "--serial: \"1234567?\" is not 8 printable characters without '?'"},
        {{"--baud", "fast"}, "--baud: \"fast\" is not a number 0..4000000"},
        {{"--faults", "split:2"}, "--faults: fault \"split:2\": expected split:PIECES:GAPMS"},
        {{"--precommand-status", "-1"}, "--precommand-status: \"-1\" is not a number 0..255"},
        {{"--verbose=yes"}, "--verbose takes no value"},
        {{"--state", ""}, "--state needs a file name"},
        {{"--port", "1"}, "unknown argument \"--port\""},
        {{"extra"}, "unknown argument \"extra\""},
    };
    // Each case must throw std::invalid_argument with exactly the text given; a case that parses
    // is recorded as a failure, and any other exception leaves the test.
    for (const Case& c : cases) {
        try {
            Parse(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace ccsim
