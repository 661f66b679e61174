// tsk550-cli device commands against the simulator over a real pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/process_util.h"

using namespace e2e;

namespace {

// Each test starts its own simulator, keeping its memory in state.txt inside a fresh temporary
// folder, and writes a settings file that maps port 7 to the simulator's link, so no two tests
// share device state.
class CliDevice : public ::testing::Test {
   protected:
    void SetUp() override {
        sim_ = std::make_unique<Simulator>(dir_, std::vector<std::string>{"--state", dir_.File("state.txt")});
        settings_ = WriteSettings(dir_, 7, sim_->linkPath());
    }
    RunResult Cli(std::vector<std::string> args) {
        std::vector<std::string> argv = {BinDir() + "/tsk550-cli", "--config", settings_};
        argv.insert(argv.end(), args.begin(), args.end());
        return e2e::Run(argv);
    }
    RunResult Controller(std::vector<std::string> args) {
        // The profile RS232[5](7) carries both the device address 5 and port 7; every traced frame
        // starts with the 05 it gives. --controller makes the client send a pre-command before the
        // main request, as the exchange tests check.
        args.insert(args.begin(), {"--profile", "RS232[5](7)", "--controller"});
        return Cli(args);
    }

    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    std::string settings_;
};

}  // namespace

TEST_F(CliDevice, IdentifyVersionReadTime) {
    auto r = Controller({"identify"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0003 7\n");
    r = Controller({"version"});
    EXPECT_EQ(r.out, "512\n");
    // 0x14 and 20 name the same parameter, and an omitted index reads as 0, so both forms must
    // print the same bytes.
    r = Controller({"read", "0x14"});
    EXPECT_EQ(r.out, "30 35 31 32\n");
    r = Controller({"read", "20", "0"});
    EXPECT_EQ(r.out, "30 35 31 32\n");
    r = Controller({"time"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The clock value is not fixed, so only the shape is checked: 20 bytes including the newline,
    // '-' at index 4, a space at index 10 and a leading "20".
    ASSERT_EQ(r.out.size(), 20u) << r.out;
    EXPECT_EQ(r.out[4], '-');
    EXPECT_EQ(r.out[10], ' ');
    EXPECT_EQ(r.out.substr(0, 2), "20");
}

TEST_F(CliDevice, WriteAuthorizesWithTheFactoryPasswordAndReadsBack) {
    // --trace writes each frame to standard error, '>' for sent and '<' for received. The write
    // frame carries address 05, command 10, parameter 0x30, index 1 and then the data.
    auto w = Controller({"--trace", "write", "0x30", "1", "AA", "BB"});
    EXPECT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out, "");
    EXPECT_NE(w.err.find("> 05 10 30 01 AA BB"), std::string::npos) << w.err;
    // The password never shows in the trace: neither its bytes nor the CRC over them.
    EXPECT_EQ(w.err.find("32 34 36 38 31 33 35 37"), std::string::npos) << w.err;
    // The authorization frame that the write needs is still traced, with its ten password and
    // check bytes shown as asterisks.
    EXPECT_NE(w.err.find("> 05 1F 00 00 ** ** ** ** ** ** ** ** ** **"), std::string::npos) << w.err;
    // A separate process reads the bytes back, so they must have been kept by the simulator, not
    // by the client.
    auto r = Controller({"read", "0x30", "1"});
    EXPECT_EQ(r.out, "AA BB\n");
}

TEST_F(CliDevice, PasswordChangeThenTheNewPasswordIsNeeded) {
    auto p = Controller({"passwd", "0", "11112222"});
    EXPECT_EQ(p.exitCode, 0) << p.err;
    // With protection on, a write needs the main password: the factory one no longer works,
    // --password answers the prompt, and without it (no terminal) the prompt is cancelled.
    sim_.reset();
    {
        // While the simulator is stopped, protection is switched on by appending to its state
        // file; the closing brace closes the stream before the restart reads the file.
        std::ofstream state(dir_.File("state.txt"), std::ios::app);
        state << "protect = 1\n";
    }
    sim_ = std::make_unique<Simulator>(dir_, std::vector<std::string>{"--state", dir_.File("state.txt")});
    // The settings are written again against the new simulator's link path.
    settings_ = WriteSettings(dir_, 7, sim_->linkPath());
    auto refused = Controller({"write", "0x30", "0", "01"});
    // Exit code 3 marks a refusal by the device, here of the factory password, as against 1 for
    // usage errors and 2 for link failures.
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("Несанкционированный доступ"), std::string::npos) << refused.err;
    auto accepted = Controller({"--password", "11112222", "--trace", "write", "0x30", "0", "01"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    // The new password's bytes must stay out of the trace, as the factory password's bytes did.
    EXPECT_EQ(accepted.err.find("31 31 31 31 32 32 32 32"), std::string::npos);
}

TEST_F(CliDevice, DeviceRefusalExitsWith3) {
    // Parameter 0x77 is not in the simulator's store. A named command turns that device status
    // into exit 3, while the raw exchange command prints the status and exits 0.
    auto r = Controller({"read", "0x77"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Параметр недоступен\n");
}

TEST_F(CliDevice, ConnectionByNameFromConnectionCfg) {
    const std::string cfg = dir_.File("connection.cfg");
    {
        std::ofstream out(cfg, std::ios::binary);
        // Lines end in CRLF. The second entry is the only one on port 7, the port the settings map
        // to the simulator; the first names port 9, and the last holds a connection string that
        // does not parse.
        out << "first=RS232[9](7)\r\n\xCF\xF3\xEB\xFC\xF2=RS232[5](7)\r\nbroken=Serial(1)\r\n";
    }
    const std::string cwd = std::filesystem::current_path();
    // connection.cfg is taken from the working directory, so both runs happen inside the temp
    // folder. The old directory is restored before any expectation is checked.
    std::filesystem::current_path(dir_.Path());
    auto r = Cli({"--connection", "Пульт", "--controller", "version"});
    auto missing = Cli({"--connection", "nobody", "version"});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "512\n");
    // An unknown connection name is a usage-level failure, exit 1, and the message quotes the
    // name.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("'nobody'"), std::string::npos) << missing.err;
}

TEST_F(CliDevice, UsageErrors) {
    // Each case must end with exit 1 and the usage text: an address or port beside a profile, a
    // read with no parameter, parameter 300 (more than one byte), non-hex data, a bad passwd
    // argument, phase 4 and an unknown command.
    const std::vector<std::vector<std::string>> cases = {
        {"--profile", "RS232(7)", "--addr", "5", "version"},  // addressing belongs to the profile
        {"--profile", "RS232(7)", "--port", "RS232(7)", "version"},
        {"--profile", "RS232(7)", "read"},
        {"--profile", "RS232(7)", "read", "300"},
        {"--profile", "RS232(7)", "write", "1", "2", "XYZ"},
        {"--profile", "RS232(7)", "passwd", "2", "x"},
        {"--profile", "RS232(7)", "--phase", "4", "version"},
        {"--profile", "RS232(7)", "frobnicate"},
    };
    for (const auto& args : cases) {
        const auto r = Cli(args);
        SCOPED_TRACE(args[args.size() - 1]);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}
