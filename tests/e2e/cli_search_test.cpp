// tsk550-cli search against a simulated bus of several devices on a real pseudo-terminal.
#include <gtest/gtest.h>

#include "support/process_util.h"

using namespace e2e;

namespace {

class CliSearch : public ::testing::Test {
   protected:
    void StartBus(const std::string& serials) {
        sim_ = std::make_unique<Simulator>(dir_, std::vector<std::string>{"--bus", serials});
        settings_ = WriteSettings(dir_, 7, sim_->linkPath());
    }
    // The port's own answer time-out is the least a read waits: keep it short for the silent probes.
    RunResult Cli(std::vector<std::string> args) {
        std::vector<std::string> argv = {BinDir() + "/tsk550-cli",
                                         "--config",
                                         settings_,
                                         "--profile",
                                         "Шина=RS485[0,0,????????,0](7,,,,,50)",
                                         "search"};
        argv.insert(argv.end(), args.begin(), args.end());
        return e2e::Run(argv);
    }

    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    std::string settings_;
};

}  // namespace

TEST_F(CliSearch, PrintsEachDeviceAsFoundThenTheProbes) {
    StartBus("34567891,34567890,55555555");
    // Both devices under 3456789? collide down to the last position; the count ends the search there.
    const RunResult r = Cli({"--low", "3456789", "--high", "3456789", "--count", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "34567890\n34567891\nprobes: 9\n");
}

TEST_F(CliSearch, OneDeviceInTheWholeRangeTakesTenProbes) {
    StartBus("34567890");
    const RunResult r = Cli({"--timeout", "50"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "34567890\nprobes: 10\n");
}

TEST_F(CliSearch, BadInputIsAUsageError) {
    StartBus("34567890");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--low", "12ab"},
         "Начальный S/N может содержать только цифры и заглавные латинские буквы: \"12ab\""},
        {{"--low", "5", "--high", "4"}, "Начальный S/N 50000000 больше конечного 49999999 в позиции 1"},
        {{"--timeout", "0"}, "--timeout: expected a number from 1 to 5000, got '0'"},
        {{"--count", "-1"}, "--count: expected a number from 0 to 10000, got '-1'"},
        {{"--low"}, "--low needs a value"},
    };
    for (const auto& [args, message] : cases) {
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
