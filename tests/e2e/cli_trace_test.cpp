// tsk550-cli --trace on a line that echoes: the password the line returns stays masked.
#include <gtest/gtest.h>

#include "support/process_util.h"

using namespace e2e;

// The echoing line returns the client's own frames, so the password frame is traced both as sent
// and as received, and both copies must be masked. The run is expected to fail because an RS232
// port does not expect the echo.
TEST(CliTrace, APasswordTheLineEchoesIsMasked) {
    TTempFolder dir;
    Simulator sim(dir, {"--echo-line"});
    const std::string settings = WriteSettings(dir, 7, sim.linkPath());
    const auto r = e2e::Run({BinDir() + "/tsk550-cli", "--config", settings, "--profile",
                             "RS232[5](7,9600,,,,300)", "--trace", "write", "0x30", "1", "AA"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("> 05 1F 00 00 ** ** ** ** ** ** ** ** ** **"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("< 05 1F 00 00 ** ** ** ** ** ** ** ** ** **"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("32 34 36 38 31 33 35 37"), std::string::npos) << r.err;
}
