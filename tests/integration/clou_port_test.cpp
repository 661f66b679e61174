// The test-bench port against two simulated seat servers on loopback, in process: the seat-to-server
// mapping, the "init" line, the datagram exchange, a lost datagram, a late reply, and a bad server address.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ccsim/bench_udp.h"
#include "core/connection/clou_socket.h"
#include "core/error.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "port_test_util.h"
#include "support/process_util.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ErrorOf;

class ClouPort : public ::testing::Test {
   protected:
    // Server 1 with a server port; server 2 with one port per seat.
    void Start(const std::string& faults = "", const std::string& address = "127.0.0.1") {
        const int base = e2e::FreeUdpPortBlock(2 * 66 + 1);
        ccsim::BenchServerOptions first;
        first.number = 1;
        first.serverPort = static_cast<uint16_t>(base);
        first.bindPort = static_cast<uint16_t>(base + 1);
        first.faults = ccsim::FaultQueue::Parse(faults);
        ccsim::BenchServerOptions second;
        second.number = 2;
        second.serverPort = 0;
        second.bindPort = static_cast<uint16_t>(base + 67);
        second.faults = ccsim::FaultQueue::Parse(faults);
        first_ = std::make_unique<ccsim::BenchServer>(first);
        second_ = std::make_unique<ccsim::BenchServer>(second);
        threads_.push_back(
            std::make_unique<test::TSimThread>([this](const ccsim::StopSource& s) { first_->Run(s); }));
        threads_.push_back(
            std::make_unique<test::TSimThread>([this](const ccsim::StopSource& s) { second_->Run(s); }));
        const std::string settings = dir_.File("tsk550.cfg");
        std::ofstream(settings, std::ios::binary)
            << "[clou]\r\nserver_ip_adr=" << address << "\r\nserver_port=" << first.serverPort
            << "\r\nbind_port=" << first.bindPort << "\r\nserver_ip_adr2=" << address
            << "\r\nserver_port2=0\r\nbind_port2=" << second.bindPort << "\r\n";
        SetSettingsFilePath(settings);
    }
    void TearDown() override {
        device_.Disconnect();
        threads_.clear();
        SetSettingsFilePath("");
    }
    // Reads the type word from the seat's device, addressed by serial number, so only that seat answers.
    void ReadSeat(int portNumber, const std::string& serial) {
        device_.Connect("CLOU[0,0," + serial + ",0](" + std::to_string(portNumber) + ",9600,,,,300)");
        device_.Identify();
    }

    test::TTempFolder dir_;
    std::unique_ptr<ccsim::BenchServer> first_, second_;
    std::vector<std::unique_ptr<test::TSimThread>> threads_;
    TDevice device_;
};

TEST_F(ClouPort, SeatsOnBothServersAnswerEachOnItsOwnPorts) {
    Start();
    EXPECT_NO_THROW(ReadSeat(3, "10000003"));
    EXPECT_NO_THROW(ReadSeat(5, "10000005"));
    EXPECT_NO_THROW(ReadSeat(35, "20000003"));
    EXPECT_NO_THROW(ReadSeat(64, "20000032"));
    EXPECT_EQ(first_->Frames(3), 1);
    EXPECT_EQ(second_->Frames(3), 1);
    // The "init" line goes twice, and only to a server with a server port.
    EXPECT_EQ(first_->InitLines(3), 2);
    EXPECT_EQ(first_->LastInitLine(3), "init 9600 n 8 1");
    EXPECT_EQ(second_->InitLines(3), 0);
    // Another seat's device does not answer this seat's frames.
    EXPECT_EQ(ErrorOf([&] { ReadSeat(4, "10000003"); }), "Нет связи с электросчетчиком");
}

TEST_F(ClouPort, TheInitLineCarriesTheMetersLineSettings) {
    Start();
    device_.Connect("CLOU(2,2400,odd,,2)");
    EXPECT_EQ(first_->LastInitLine(2), "init 2400 o 8 2");
}

TEST_F(ClouPort, ALostDatagramFailsOneExchangeOnly) {
    Start("no-reply");
    EXPECT_EQ(ErrorOf([&] { ReadSeat(3, "10000003"); }), "Нет связи с электросчетчиком");
    EXPECT_NO_THROW(ReadSeat(3, "10000003"));
}

TEST_F(ClouPort, ALateReplyIsNeverTakenForTheNextOne) {
    // The fourth frame's reply comes 600 ms late, after the 300 ms the exchange waits for it. (Each
    // archive read is a pre-command and the read itself.)
    Start("none,none,none,delay:600");
    device_.Connect("CLOU[5](3,9600,,,,300)");
    device_.SetControllerMode(true);
    const auto reply = [this] {
        return std::vector<uint8_t>(device_.LastReply().begin(), device_.LastReply().end());
    };
    device_.ReadParameterIndexed(0x0F, 0xFF);
    const std::vector<uint8_t> oldest = reply();
    EXPECT_EQ(ErrorOf([&] { device_.ReadParameterIndexed(0x0F, 0); }), "Нет связи с электросчетчиком");
    // Wait for the late reply to be on its way. It has the same command and parameter as the next
    // request's, so nothing in the frame could tell it from the right one.
    ASSERT_TRUE(first_->WaitForReplies(4, 5000));
    device_.ReadParameterIndexed(0x0F, 0xFF);
    EXPECT_EQ(reply(), oldest);
    device_.ReadParameterIndexed(0x0F, 0);
    EXPECT_NE(reply(), oldest);
}

TEST_F(ClouPort, ABenchAddressThatIsNoIpv4AddressFailsAtOnce) {
    Start("", "bench.invalid");
    const int serverPort = ReadBenchSettings(SettingsFilePath()).first.serverPort;
    EXPECT_EQ(ErrorOf([&] { device_.Connect("CLOU(3)"); }),
              std::string(kBenchAddressText) + "bench.invalid:" + std::to_string(serverPort));
}

}  // namespace
}  // namespace tsk
