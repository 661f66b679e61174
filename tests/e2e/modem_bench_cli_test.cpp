// tsk550-cli through the simulated Hayes modem and the simulated test bench (seat servers and the
// bench's control program), all as separate processes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/process_util.h"

using namespace e2e;

namespace {

// The settings file always comes first with --config, and the test's arguments are appended after
// it. The run is given 30000 ms, and workDir is passed on as given.
RunResult Cli(const std::string& settings, std::vector<std::string> args, const std::string& workDir = "") {
    std::vector<std::string> argv = {BinDir() + "/tsk550-cli", "--config", settings};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::Run(argv, 30000, workDir);
}

TEST(CliModem, IdentifiesThroughACallAndHangsUpAtTheEnd) {
    TTempFolder dir;
    // --verbose makes the simulator log every command the modem gets. The checks after Stop search
    // that log.
    Simulator sim(dir, {"--modem", "--verbose"});
    const std::string settings = WriteSettings(dir, 8, sim.linkPath());
    const auto r =
        Cli(settings, {"--profile", "Линия=Модем[5](T5551234,8,S12=5)", "--controller", "identify"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0003 7\n");
    // Stop's result is the simulator's exit code, and its log is read only after it has exited.
    EXPECT_EQ(sim.Stop(), 0);
    const std::string log = sim.Log();
    // Each find checks only that a command is present, not the order in which the commands came.
    EXPECT_NE(log.find("modem: ATS12=5E1S7=30"), std::string::npos) << log;
    EXPECT_NE(log.find("modem: ATDT5551234"), std::string::npos) << log;
    EXPECT_NE(log.find("modem: ATH"), std::string::npos) << log;
    EXPECT_NE(log.find("modem: on-hook"), std::string::npos) << log;
}

TEST(CliModem, BadModemsAndNumbersGiveAClearMessage) {
    struct Case {
        std::vector<std::string> simArgs;
        std::string profile;
        int exitCode;
        std::string message;
    };
    // The busy, no-dialtone and garbage-reply cases fail on the line and exit with 2. The number
    // with ";ATH" is rejected as a modem parameter and exits with 1.
    const Case cases[] = {
        {{"--modem", "--dial", "busy"}, "Линия=Модем(T5551234,8,S12=5)", 2, "Телефонная линия занята"},
        {{"--modem", "--dial", "no-dialtone"},
         "Линия=Модем(T5551234,8)",
         2,
         "Модем не подключен к телефонной линии"},
        {{"--modem", "--modem-behaviour", "garbage"},
         "Линия=Модем(T5551234,8)",
         2,
         "Ошибка в строке запроса к модему: E1S7=30"},
        {{"--modem"}, "Линия=Модем(5551234;ATH,8)", 1, "Ошибка задания параметров модема"},
    };
    for (const Case& c : cases) {
        // The trace names the case by its expected message. Each case gets its own folder,
        // simulator and settings, so no state carries over between cases.
        SCOPED_TRACE(c.message);
        TTempFolder dir;
        Simulator sim(dir, c.simArgs);
        const std::string settings = WriteSettings(dir, 8, sim.linkPath());
        const auto r = Cli(settings, {"--profile", c.profile, "identify"});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CliBench, ReadsSeatsOnBothServersAfterSelectingThem) {
    TTempFolder dir;
    // The variable is set before the simulator and CLI are started, so both child processes
    // inherit the temporary folder as their runtime directory. It is unset at the end so later
    // tests do not see it.
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    // The block holds 2 * 66 + 1 = 133 ports: base for the server, base+1 for bench 1's binds and
    // base+67 for bench 2's. For base 40000 these are 40000, 40001 and 40067, and the block ends
    // at 40132.
    const int base = FreeUdpPortBlock(2 * 66 + 1);
    const std::string server = std::to_string(base);
    const std::string bind1 = std::to_string(base + 1);
    const std::string bind2 = std::to_string(base + 67);
    // The second bench has server port 0, matching server_port2=0 in the settings written below.
    Simulator sim(dir, {"--bench", server + ":" + bind1, "--bench", "0:" + bind2, "--bench-control",
                        "Стенд:correct", "--verbose"});
    const std::string settings = dir.File("tsk550.cfg");
    // The file is written in binary mode with explicit CRLF line ends, and the title is given as
    // raw single-byte text, so the bytes on disk are exactly these.
    std::ofstream(settings, std::ios::binary)
        << "[common]\r\nclou_title=\xD1\xF2\xE5\xED\xE4\r\n[clou]\r\nserver_ip_adr=127.0.0.1\r\nserver_port="
        << server << "\r\nbind_port=" << bind1
        << "\r\nserver_ip_adr2=127.0.0.1\r\nserver_port2=0\r\nbind_port2=" << bind2 << "\r\n";
    // Seat 3 carries serial 10000003 and seat 35 carries 20000003. The log then has to show the
    // control program selecting each of the two seats.
    for (const auto& [profile, serial] : {std::pair{"CLOU_3=CLOU[0,0,10000003,0](3)", "10000003"},
                                          std::pair{"CLOU_35=CLOU[0,0,20000003,0](35)", "20000003"}}) {
        SCOPED_TRACE(profile);
        const auto r = Cli(settings, {"--profile", profile, "identify"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    // The seat's device answers only its own serial number.
    const auto wrong = Cli(settings, {"--profile", "CLOU_4=CLOU[0,0,10000003,0](4,9600,,,,300)", "identify"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("Нет связи с электросчетчиком"), std::string::npos) << wrong.err;
    EXPECT_EQ(sim.Stop(), 0);
    const std::string log = sim.Log();
    EXPECT_NE(log.find("control \"Стенд\": seat 3"), std::string::npos) << log;
    EXPECT_NE(log.find("control \"Стенд\": seat 35"), std::string::npos) << log;
    // Bench 1's seat 3 must have been set to 9600 baud, no parity, 8 data bits and 1 stop bit.
    EXPECT_NE(log.find("bench 1 seat 3: init 9600 n 8 1"), std::string::npos) << log;
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(CliBench, NoControlProgramStopsBeforeTheBench) {
    TTempFolder dir;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    const std::string settings = dir.File("tsk550.cfg");
    // The settings name only a server address, and no simulator runs, so the CLI finds no control
    // program and exits with 2.
    std::ofstream(settings, std::ios::binary) << "[clou]\r\nserver_ip_adr=127.0.0.1\r\n";
    const auto r = Cli(settings, {"--profile", "CLOU_3=CLOU(3)", "identify"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Не найдена программа CHECK.EXE управления CLOU"), std::string::npos) << r.err;
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
