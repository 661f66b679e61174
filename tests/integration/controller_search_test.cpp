// The controller search against the simulator's bus: the probes it sends, in order, and what it finds.
#include "core/protocol/controller_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ccsim/bus.h"
#include "ccsim/device_model.h"
#include "ccsim/direct_port.h"
#include "ccsim/pty_line.h"
#include "ccsim/responder.h"
#include "ccsim/stop_source.h"
#include "ccsim/tcp_line.h"
#include "core/error.h"
#include "core/protocol/connection.h"
#include "core/protocol/crc16.h"
#include "core/protocol/frame.h"
#include "core/settings_path.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

// The serial-number field of every frame sent: the pattern each probe asked for.
class TPatternTrace : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override {
        if (count > 11) patterns.emplace_back(reinterpret_cast<const char*>(bytes + 3), kSerialNumberLength);
    }
    void ReplyReceived(const uint8_t*, size_t) override {}
    std::vector<std::string> patterns;
};

class TSimBus {
   public:
    explicit TSimBus(const std::vector<std::string>& serials) {
        std::vector<ccsim::DeviceModel*> line;
        for (const auto& serial : serials) {
            ccsim::DeviceState state = ccsim::FactoryState();
            state.identity.serialNumber = ccsim::ToSerialNumber(serial);
            devices_.push_back(std::make_unique<ccsim::DeviceModel>(std::move(state)));
            line.push_back(devices_.back().get());
        }
        responder = std::make_unique<ccsim::Responder>(std::move(line), ccsim::FaultQueue());
    }
    std::unique_ptr<ccsim::Responder> responder;

   private:
    std::vector<std::unique_ptr<ccsim::DeviceModel>> devices_;
};

// The search over the simulator's bus wired straight to the connection.
struct TDirectSearch {
    explicit TDirectSearch(const std::vector<std::string>& serials) : bus(serials), search(connection) {
        connection.AdoptPort(std::make_unique<ccsim::DirectPort>(*bus.responder));
        connection.SetSerialAddressing(true);
        connection.SetTrace(&trace);
        search.SetCancelled([] { return false; });
    }
    std::vector<std::string> Run(const std::string& low = "", const std::string& high = "") {
        search.Search(MakeSearchBounds(low, high));
        return search.Found();
    }
    TSimBus bus;
    TConnection connection;
    TPatternTrace trace;
    TControllerSearch search;
};

std::vector<std::string> FirstPositionProbes(char from, char to) {
    std::vector<std::string> probes;
    for (char c = from; c <= to; ++c) probes.push_back(std::string(1, c) + "???????");
    return probes;
}

TEST(ControllerSearch, OneDeviceTakesTenProbes) {
    TDirectSearch s({"34567890"});
    EXPECT_EQ(s.Run(), std::vector<std::string>{"34567890"});
    EXPECT_EQ(s.trace.patterns, FirstPositionProbes('0', '9'));
    EXPECT_EQ(s.search.ProbeCount(), 10u);
}

TEST(ControllerSearch, TwoDevicesRefineWhereTheirRepliesCollide) {
    TDirectSearch s({"12345678", "12399999"});
    EXPECT_EQ(s.Run(), (std::vector<std::string>{"12345678", "12399999"}));
    std::vector<std::string> expected = {"0???????", "1???????", "10??????", "11??????", "12??????",
                                         "120?????", "121?????", "122?????", "123?????"};
    for (char c = '0'; c <= '9'; ++c) expected.push_back(std::string("123") + c + "????");
    for (char c = '4'; c <= '9'; ++c) expected.push_back(std::string("12") + c + "?????");
    for (char c = '3'; c <= '9'; ++c) expected.push_back(std::string("1") + c + "??????");
    for (const auto& p : FirstPositionProbes('2', '9')) expected.push_back(p);
    EXPECT_EQ(s.trace.patterns, expected);
    EXPECT_EQ(s.search.ProbeCount(), 40u);
}

TEST(ControllerSearch, DevicesDifferingInTheLastDigitAreBothFound) {
    TDirectSearch s({"55555551", "55555550"});
    EXPECT_EQ(s.Run(), (std::vector<std::string>{"55555550", "55555551"}));
    // Ten candidates at the first position and at each of the seven refined ones.
    EXPECT_EQ(s.search.ProbeCount(), 80u);
}

TEST(ControllerSearch, SerialNumbersOnTheBoundsAreFound) {
    TDirectSearch all({"00000000", "99999999"});
    EXPECT_EQ(all.Run(), (std::vector<std::string>{"00000000", "99999999"}));

    // Low 5 and high 7 are padded to 50000000 and 79999999: the bounds hold per position.
    TDirectSearch some({"49999999", "50000000", "79999999", "80000000", "61234567"});
    EXPECT_EQ(some.Run("5", "7"), (std::vector<std::string>{"50000000", "61234567", "79999999"}));
    EXPECT_EQ(some.trace.patterns.front(), "5???????");
    EXPECT_EQ(some.trace.patterns.back(), "7???????");
}

TEST(ControllerSearch, CountLimitStopsRightAfterTheLastWanted) {
    TDirectSearch s({"34567890", "56789012"});
    s.search.SetCountLimit(1);
    EXPECT_EQ(s.Run(), std::vector<std::string>{"34567890"});
    EXPECT_EQ(s.search.ProbeCount(), 4u);
}

TEST(ControllerSearch, CancelKeepsWhatWasFound) {
    TDirectSearch s({"12345678", "78901234"});
    int asked = 0;
    s.search.SetCancelled([&] { return ++asked > 5; });
    std::vector<uint32_t> progress;
    s.search.SetOnProgress([&](uint32_t value) { progress.push_back(value); });
    EXPECT_EQ(s.Run(), std::vector<std::string>{"12345678"});
    EXPECT_TRUE(s.search.WasCancelled());
    EXPECT_EQ(s.search.ProbeCount(), 5u);
    // Without a count limit the progress is the pattern as a number, wildcards counting as nines.
    EXPECT_EQ(progress.front(), 9999999u);
    EXPECT_EQ(progress.back(), 59999999u);
}

TEST(ControllerSearch, ProgressCountsDevicesUnderACountLimit) {
    TDirectSearch s({"34567890", "56789012"});
    s.search.SetCountLimit(5);
    std::vector<uint32_t> progress;
    s.search.SetOnProgress([&](uint32_t value) { progress.push_back(value); });
    s.Run();
    EXPECT_EQ(progress.front(), 1u);
    EXPECT_EQ(progress.back(), 3u);
}

TEST(ControllerSearch, ProbesAlwaysUseTheSerialLayout) {
    // An extended profile would make every reply look garbled and the search refine everything.
    TDirectSearch s({"34567890"});
    s.connection.SetExtendedMode(1);
    s.connection.SetSerialAddressing(false);
    EXPECT_EQ(s.Run(), std::vector<std::string>{"34567890"});
}

TEST(ControllerSearch, CandidatesRunThroughDigitsThenLetters) {
    const TSearchBounds bounds = MakeSearchBounds("0000000", "9999999B");
    std::string pattern = "????????";
    std::string seen;
    while (TControllerSearch::NextCandidate(pattern, 7, bounds)) seen += pattern[7];
    EXPECT_EQ(seen, "0123456789AB");
}

TEST(TSearchBounds, PaddedAndChecked) {
    const TSearchBounds b = MakeSearchBounds("5", "7");
    EXPECT_EQ(b.low, "50000000");
    EXPECT_EQ(b.high, "79999999");
    EXPECT_EQ(MakeSearchBounds("", "").high, "99999999");
    EXPECT_EQ(MakeSearchBounds("123456789", "").low, "12345678");
    for (const auto& [low, high] : std::vector<std::pair<std::string, std::string>>{
             {"12a", ""}, {"", "9 9"}, {"Ж", ""}, {"5", "4"}, {"00000009", "99999998"}}) {
        EXPECT_THROW(MakeSearchBounds(low, high), TError) << low << " / " << high;
    }
}

TEST(TSearchBounds, SerialMasks) {
    EXPECT_FALSE(SerialMaskError("1234"));
    EXPECT_FALSE(SerialMaskError("12??5678"));
    for (const char* bad : {"", "12ab", "123456789", "12,4", "1234]", "Ф"}) {
        EXPECT_TRUE(SerialMaskError(bad)) << bad;
    }
}

TEST(SimBus, CollidingRepliesFailTheirCheck) {
    TSimBus bus({"12345678", "12399999"});
    const uint8_t probe[] = {0xFF, 0x7F, 0x00, '1', '2', '?', '?', '?', '?', '?', '?', 0x03, 0, 0, 0, 0};
    std::vector<uint8_t> frame(std::begin(probe), std::end(probe));
    const uint16_t crc = static_cast<uint16_t>(~Crc16(frame.data(), frame.size()));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    const auto reply = bus.responder->Respond(frame.data(), frame.size());
    ASSERT_TRUE(reply);
    const std::vector<uint8_t> bytes = reply->Bytes();
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_FALSE(CrcMatches(bytes.data(), bytes.size(), FrameLayout::Serial));
    EXPECT_EQ(ccsim::GarbleTogether({{0xF0, 0x33}, {0x3C, 0x0F, 0x55}}),
              (std::vector<uint8_t>{0x30, 0x03, 0x55}));
}

// The same search over a pseudo-terminal: the probe reads no more than the reply, and the silent
// candidates cost their time-out.
TEST(ControllerSearch, OneDeviceOverAPseudoTerminal) {
    test::TTempFolder dir;
    TSimBus bus({"34567890", "34567891"});
    ccsim::PtyLineOptions options;
    options.baud = 0;
    ccsim::PtyLine line(options);
    ccsim::StopSource stop;
    std::thread thread([&] { line.Run(bus.responder.get(), stop); });
    test::WriteBytes(dir.File("tsk550.cfg"), "[ports]\r\nCOM7=" + line.SlavePath() + "\r\n");
    SetSettingsFilePath(dir.File("tsk550.cfg"));
    TConnection connection;
    TPatternTrace trace;
    connection.SetTrace(&trace);
    TControllerSearch search(connection);
    search.SetCancelled([] { return false; });
    search.SetTimeout(100);
    search.SetCountLimit(2);
    try {
        connection.Connect("RS485[0,0,????????,0](7)");
        search.Search(MakeSearchBounds("3456789", ""));
    } catch (...) {
        stop.Request();
        thread.join();
        SetSettingsFilePath("");
        throw;
    }
    connection.Close();
    stop.Request();
    thread.join();
    SetSettingsFilePath("");
    EXPECT_EQ(search.Found(), (std::vector<std::string>{"34567890", "34567891"}));
    EXPECT_EQ(trace.patterns,
              (std::vector<std::string>{"3???????", "34??????", "345?????", "3456????", "34567???",
                                        "345678??", "3456789?", "34567890", "34567891"}));
}

// Over a serial-to-Ethernet converter: the converter carries the bus's bytes unchanged.
TEST(ControllerSearch, DevicesBehindATcpConverter) {
    TSimBus bus({"20000001", "20000002", "71234567"});
    ccsim::TcpLineOptions options;
    options.port = 0;
    ccsim::TcpLine line(options);
    ccsim::StopSource stop;
    std::thread thread([&] { line.Run(bus.responder.get(), stop); });
    const std::string address = line.Address();
    const std::string port = address.substr(address.find(':') + 1);
    TConnection connection;
    TControllerSearch search(connection);
    search.SetCancelled([] { return false; });
    search.SetCountLimit(3);
    search.SetTimeout(200);
    std::string error;
    try {
        connection.Connect("XPort[0,0,????????,0](127.0.0.1," + port + ",1000,0,1000,0,0)");
        // Four silent candidates (3??????? to 6???????) between the pair and the third device.
        search.Search(MakeSearchBounds("20000001", "70000002"));
    } catch (const TError& e) {
        error = e.what();
    }
    connection.Close();
    stop.Request();
    thread.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(search.Found(), (std::vector<std::string>{"20000001", "20000002", "71234567"}));
}

}  // namespace
}  // namespace tsk
