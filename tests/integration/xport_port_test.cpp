// The converter port against real loopback sockets: the test plays the converter on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/connection/com_variants.h"
#include "core/connection/port_types.h"
#include "core/connection/xport.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/connection.h"
#include "core/protocol/profile.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Times one call of f on the steady clock, truncated to whole milliseconds, so a test can bound a
// blocking port call from below (a wait was honoured) and from above (a longer wait was not sat
// out).
template <typename F>
milliseconds Timed(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// The text of the TError f raises; "" when it raises none.
template <typename F>
std::string ErrorOf(F&& f) {
    // Only TError is caught; any other exception leaves the helper and fails the test. A call that
    // returns normally gives "", which no expected message equals.
    try {
        f();
    } catch (const TError& e) {
        return e.what();
    }
    return "";
}

// value() throws std::bad_optional_access on text that is not valid hex, so a mistyped frame fails
// the test at once instead of sending nothing.
std::vector<uint8_t> Bytes(std::string_view hex) { return ParseHexBytes(hex).value(); }

// Counts the entries of /proc/self/fd on Linux. The iterator holds one descriptor of its own on
// every call, so two counts still compare equal. Tests take a count before and after Open to see
// that a failed or cancelled connect kept no socket.
size_t OpenFdCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A socket bound to 127.0.0.1; listening unless asked not to, which makes every connect to it refused.
class Endpoint {
   public:
    // Port 0 lets the system pick a free port, and getsockname reads back the one chosen. If bind
    // or listen fails, the constructor returns early with port_ still 0, which Ready reports.
    // FullListener passes a backlog of 0 so that one pending connection fills the queue.
    explicit Endpoint(int backlog = 4, uint16_t port = 0, bool listening = true) {
        fd_ = TUniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
        if (listening && listen(fd_.Get(), backlog) != 0) return;
        socklen_t size = sizeof address;
        getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    // Zero means setup failed, because a successful bind never yields port 0.
    bool Ready() const { return port_ != 0; }
    uint16_t Port() const { return port_; }
    std::string Target() const { return "127.0.0.1:" + std::to_string(port_); }
    // The next client, waiting at most 5 s for it.
    TUniqueFd Accept() const {
        // Gives an empty TUniqueFd on a timeout or a poll error, and callers check it with Valid.
        pollfd p{fd_.Get(), POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return TUniqueFd();
        return TUniqueFd(accept4(fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    }
    // A zero timeout makes this a non-blocking look for a pending connection. Tests use it to show
    // that a call did not reconnect.
    bool HasWaitingClient() const {
        pollfd p{fd_.Get(), POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }

   private:
    TUniqueFd fd_;
    uint16_t port_ = 0;
};

// A listener whose accept queue is full: a further connect stays unanswered, as with a converter that
// never comes up.
struct FullListener {
    Endpoint listener{0};
    TUniqueFd filler;

    // The filler is non-blocking, so connect returns at once, and the poll for POLLOUT waits up to
    // 5 s for the handshake to complete.
    FullListener() {
        filler = TUniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(filler.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        pollfd p{filler.Get(), POLLOUT, 0};
        poll(&p, 1, 5000);  // taken into the queue: now it is full
    }
};

// A wait window with a cancel button pressed whenever `cancel` says so; remembers the texts it showed.
class TScriptedUi : public TUserInterface {
   public:
    // The port calls this while it waits. Each call is counted, records the wait text showing at
    // that moment and then asks the predicate. With no predicate set it never cancels, so
    // textsSeen holds only texts that were up during some wait.
    bool CheckAbort() override {
        ++calls;
        textsSeen.insert(text);
        return cancel && cancel(*this);
    }
    bool HasWaitWindow() const override { return true; }
    void SetWaitText(const std::string& t) override { text = t; }
    std::string WaitText() const override { return text; }

    // The predicate receives the UI itself, so it can cancel on the call count or on the current
    // text.
    std::function<bool(const TScriptedUi&)> cancel;
    // The port must restore this initial text after connecting, and tests compare ui_.text with it
    // after both success and failure.
    std::string text = "Чтение данных...";
    std::set<std::string> textsSeen;
    int calls = 0;
};

// The worked reply to "read parameter 20" at address 5, and the same in the extended serial layout,
// which carries its CRC inverted.
constexpr std::string_view kPlainReply = "05 03 14 00 30 35 31 32 6B 3B";
constexpr std::string_view kInvertedReply =
    "FF 7F 01 16 01 31 32 33 34 35 36 37 38 03 14 00 30 35 31 32 83 5A";

// After the host and the port text, the five times follow in this order: answer timeout, byte
// interval, connect timeout, post-connect delay, pre-write delay. An empty text gives 5000, 0,
// 10000, 200 and 25.
TEST(XPortSettings, ParameterText) {
    struct Case {
        const char* text;
        TcpSettings expected;
    };
    // Tracing "h,abc,x,,7": "x" is unusable, so the answer timeout stays 5000; the empty field
    // leaves the byte interval at 0; 7 becomes the connect timeout. In "h, 502 ,-1,99999999999,0",
    // -1 and the number too large to hold fall back to their defaults, while 0 is taken.
    const Case cases[] = {
        {"", {"", "", 5000, 0, 10000, 200, 25}},
        {"10.0.0.1", {"10.0.0.1", "", 5000, 0, 10000, 200, 25}},
        {"h,502,1,2,3,4,5", {"h", "502", 1, 2, 3, 4, 5}},
        // The port text stays as written; unusable times keep their defaults, a written 0 is taken.
        {"h,abc,x,,7", {"h", "abc", 5000, 0, 7, 200, 25}},
        {"h, 502 ,-1,99999999999,0", {"h", " 502 ", 5000, 0, 0, 200, 25}},
        {"127.0.0.1,4001,,0,,0,0", {"127.0.0.1", "4001", 5000, 0, 10000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TcpSettings s = ParseTcpSettings(c.text);
        EXPECT_EQ(s.host, c.expected.host);
        EXPECT_EQ(s.portText, c.expected.portText);
        EXPECT_EQ(s.answerTimeout, c.expected.answerTimeout);
        EXPECT_EQ(s.byteInterval, c.expected.byteInterval);
        EXPECT_EQ(s.connectTimeout, c.expected.connectTimeout);
        EXPECT_EQ(s.postConnectDelay, c.expected.postConnectDelay);
        EXPECT_EQ(s.preWriteDelay, c.expected.preWriteDelay);
    }
    // This also checks that TcpSettings equality agrees with the defaults listed field by field.
    EXPECT_EQ(ParseTcpSettings(""), TcpSettings());  // the defaults are the ones above
}

// 600000 ms, ten minutes, is accepted in all five fields, and anything above it is an error naming
// the field. 4294967295 still fits an unsigned 32-bit value, so it is parsed and then refused,
// unlike 99999999999 above, which is treated as unusable and falls back to its default.
TEST(XPortSettings, TimesBeyondTenMinutesAreRefused) {
    EXPECT_EQ(ParseTcpSettings("h,1,600000,600000,600000,600000,600000").preWriteDelay, 600000u);
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"h,1,600001", "время ожидания ответа"},
        {"h,1,,4294967295", "межбайтовый интервал"},
        {"h,1,,,3600000", "время установления соединения"},
        {"h,1,,,,4233600000", "пауза после соединения"},  // 49 days
        {"h,1,,,,,700000", "пауза перед передачей"},
    };
    // ADD_FAILURE records an accepted text without leaving the loop, so every field gets checked.
    for (const Case& c : cases) {
        try {
            ParseTcpSettings(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const TError& e) {
            EXPECT_EQ(e.what(), std::string("Ошибка задания параметров порта TCP: ") + c.field +
                                    " вне диапазона 0..600000 мс");
        }
    }
}

// A missing or non-numeric port text falls back to 10001, and the spaces around " 502 " are
// ignored. A number outside 1..65535, or one too large to parse, gives nullopt; the connect tests
// below show that such a port fails with the text as written.
TEST(XPortSettings, PortNumberOfThePortText) {
    struct Case {
        const char* text;
        std::optional<uint16_t> port;
    };
    const Case cases[] = {
        {"", 10001},          {"abc", 10001},
        {"1.5", 10001},       {"502", 502},
        {" 502 ", 502},       {"65535", 65535},
        {"0", std::nullopt},  {"65536", std::nullopt},
        {"-1", std::nullopt}, {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TcpPortNumber(c.text), c.port);
    }
}

// Each step changes one field of the base, and every change must make the ports differ. "0502"
// differs from "502" because the port text is compared as written. An RS-232 port differs as well.
TEST(XPortSettings, SameSettingsComparesAllSevenFields) {
    const TcpSettings base{"h", "502", 1, 2, 3, 4, 5};
    const std::function<void(TcpSettings&)> changes[] = {
        [](TcpSettings& s) { s.host = "g"; },       [](TcpSettings& s) { s.portText = "0502"; },
        [](TcpSettings& s) { ++s.answerTimeout; },  [](TcpSettings& s) { ++s.byteInterval; },
        [](TcpSettings& s) { ++s.connectTimeout; }, [](TcpSettings& s) { ++s.postConnectDelay; },
        [](TcpSettings& s) { ++s.preWriteDelay; },
    };
    const TXPort port(base);
    EXPECT_TRUE(port.IsSamePort(TXPort("h,502,1,2,3,4,5")));
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        TcpSettings other = base;
        changes[i](other);
        EXPECT_FALSE(port.IsSamePort(TXPort(other)));
    }
    EXPECT_FALSE(port.IsSamePort(TRS232("1")));
}

// The profile's port table turns "XPort(...)" into a TXPort with COM number 0. Building the port
// does not connect it.
TEST(XPortSettings, BuiltFromThePortTypeTable) {
    const auto port = ParseProfile("XPort(10.0.0.1,502,,,,0,0)").port;
    EXPECT_EQ(port->Kind(), PortKind::XPort);
    EXPECT_EQ(port->ComNumber(), 0);
    const auto& xport = dynamic_cast<const TXPort&>(*port);
    EXPECT_EQ(xport.Tcp().host, "10.0.0.1");
    EXPECT_EQ(xport.Tcp().preWriteDelay, 0u);
    EXPECT_FALSE(xport.IsConnected());  // built, not opened
}

class XPortTest : public ::testing::Test {
   protected:
    // A failed ASSERT in SetUp fails the test before its body runs. The scripted UI is installed
    // for the port's wait loops and removed in TearDown, so no later test sees it.
    void SetUp() override {
        ASSERT_TRUE(listener_.Ready());
        SetUserInterface(&ui_);
    }
    void TearDown() override { SetUserInterface(nullptr); }

    // times: answer timeout, byte interval, connect timeout, post-connect delay, pre-write delay.
    std::string Params(const std::string& times = ",,,0,0") const {
        return "127.0.0.1," + std::to_string(listener_.Port()) + "," + times;
    }
    // Open connects first and the test accepts afterwards. This works because the handshake
    // completes into the listen queue before accept is called.
    void Connect(const std::string& times = ",,,0,0") {
        port_ = std::make_unique<TXPort>(Params(times));
        port_->Open();
        peer_ = listener_.Accept();
        ASSERT_TRUE(peer_.Valid());
    }
    // MSG_NOSIGNAL stops a send to a closed connection from raising SIGPIPE and ending the test
    // binary.
    void PeerSend(std::string_view hex) const {
        const auto bytes = Bytes(hex);
        ASSERT_EQ(send(peer_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // What the port sent: n bytes, waiting at most 5 s for them.
    std::string PeerReceive(size_t n) const {
        // Loops because TCP may deliver the bytes in pieces. It stops early on a timeout, an error
        // or a closed connection and returns only what arrived, so a short send shows up as a hex
        // mismatch.
        std::vector<uint8_t> buf(n);
        size_t got = 0;
        pollfd p{peer_.Get(), POLLIN, 0};
        while (got < n && poll(&p, 1, 5000) == 1) {
            const ssize_t r = recv(peer_.Get(), buf.data() + got, n - got, 0);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        return FormatHex(buf.data(), got);
    }
    // A timeoutMs of 0 lets the port use its answer timeout from the settings. The result is the
    // hex of the n bytes read, or "" when none arrived.
    std::string Read(int max = 254, unsigned timeoutMs = 0) {
        std::vector<uint8_t> buf(static_cast<size_t>(max));
        // The engine's reply-end test, as an exchange hands it to the port.
        TFrameEnd end;
        const int n = port_->Read(buf.data(), max, timeoutMs, &end);
        return FormatHex(buf.data(), static_cast<size_t>(n));
    }

    Endpoint listener_;
    TScriptedUi ui_;
    std::unique_ptr<TXPort> port_;
    TUniqueFd peer_;
};

// While connecting, the wait text names the host and port; afterwards the earlier text is back. A
// second Open returns 0, the listener sees no new client, and the first connection still carries
// data.
TEST_F(XPortTest, ConnectShowsTheTargetAndRestoresTheWaitText) {
    Connect();
    EXPECT_TRUE(port_->IsConnected());
    EXPECT_TRUE(ui_.textsSeen.contains("Соединение TCP: " + listener_.Target()));
    EXPECT_EQ(ui_.text, "Чтение данных...");
    // Opening a connected port neither reconnects nor drops the connection.
    EXPECT_EQ(port_->Open(), 0);
    EXPECT_FALSE(listener_.HasWaitingClient());
    EXPECT_EQ(port_->Write(Bytes("01 02").data(), 2), 2);
    EXPECT_EQ(PeerReceive(2), "01 02");
}

TEST_F(XPortTest, HostNamesAreLookedUp) {
    port_ = std::make_unique<TXPort>("localhost," + std::to_string(listener_.Port()) + ",,,,0,0");
    port_->Open();
    EXPECT_TRUE(listener_.Accept().Valid());
}

// Listens on the default port itself so the connect has a peer, and skips the test if that port is
// already held.
TEST_F(XPortTest, PortTextThatIsNotANumberConnectsTo10001) {
    const Endpoint converter(4, kDefaultTcpPort);
    if (!converter.Ready()) GTEST_SKIP() << "127.0.0.1:10001 is taken on this machine";
    TXPort port("127.0.0.1,abc,,,,0,0");
    port.Open();
    const TUniqueFd accepted = converter.Accept();
    EXPECT_TRUE(accepted.Valid());
    port.Close();  // first, so that the lingering end of the connection is ours and 10001 stays free
}

TEST_F(XPortTest, FailedConnectsSayWhereWithoutWaitingOutTheTimeout) {
    const Endpoint refusing(0, 0, false);
    const std::string refused = std::to_string(refusing.Port());
    struct Case {
        std::string params;
        std::string message;
    };
    const Case cases[] = {
        {"127.0.0.1," + refused, "Нет соединения TCP: 127.0.0.1:" + refused},
        {"127.0.0.1,0", "Нет соединения TCP: 127.0.0.1:0"},
        {"127.0.0.1,70000", "Нет соединения TCP: 127.0.0.1:70000"},
        {",502", "Нет соединения TCP: :502"},
        {"no-such-host.invalid,502", "Нет соединения TCP: no-such-host.invalid:502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        // The connect timeout is long; a name lookup that hangs may use up 3 s of it, nothing else may.
        TXPort port(c.params + ",,,3000");
        std::string error;
        EXPECT_LT(Timed([&] { error = ErrorOf([&] { port.Open(); }); }), milliseconds(4500));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(port.IsConnected());
        EXPECT_EQ(ui_.text, "Чтение данных...");
    }
}

// Only the 300 ms connect timeout ends Open here, so it takes at least that long and well under 5
// s. The unchanged descriptor count shows that the socket of the failed attempt was closed.
TEST_F(XPortTest, UnansweredConnectGivesUpAtTheConnectTimeout) {
    const FullListener converter;
    const size_t fds = OpenFdCount();
    TXPort port("127.0.0.1," + std::to_string(converter.listener.Port()) + ",,,300");
    std::string error;
    const auto elapsed = Timed([&] { error = ErrorOf([&] { port.Open(); }); });
    EXPECT_EQ(error, "Нет соединения TCP: " + converter.listener.Target());
    EXPECT_GE(elapsed, milliseconds(300));
    EXPECT_LT(elapsed, milliseconds(5000));
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_EQ(ui_.text, "Чтение данных...");
}

// No connect timeout is given, so the default 10000 ms applies. The predicate cancels on the 20th
// CheckAbort, and exactly 20 calls show the port stops asking once cancelled. Open raises the
// abort text and leaves no socket behind.
TEST_F(XPortTest, CancelledConnectLeavesNothingOpen) {
    const FullListener converter;
    ui_.cancel = [](const TScriptedUi& ui) { return ui.calls >= 20; };
    const size_t fds = OpenFdCount();
    TXPort port("127.0.0.1," + std::to_string(converter.listener.Port()));
    std::string error;
    const auto elapsed = Timed([&] { error = ErrorOf([&] { port.Open(); }); });
    EXPECT_EQ(error, kUserAbortText);
    EXPECT_LT(elapsed, milliseconds(5000));  // the 10 s connect timeout was not waited out
    EXPECT_EQ(ui_.calls, 20);
    EXPECT_FALSE(port.IsConnected());
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_EQ(ui_.text, "Чтение данных...");
}

// After the first port is cancelled during the lookup, a new port to the same host must still
// resolve the name and connect.
TEST_F(XPortTest, CancelledLookupIsLeftToFinishOnItsOwn) {
    // The cancel comes before the lookup can have answered; the lookup then ends into state of its own.
    ui_.cancel = [](const TScriptedUi&) { return true; };
    const std::string params = "localhost," + std::to_string(listener_.Port()) + ",,,,0,0";
    TXPort cancelled(params);
    EXPECT_EQ(ErrorOf([&] { cancelled.Open(); }), kUserAbortText);
    EXPECT_FALSE(listener_.HasWaitingClient());
    ui_.cancel = nullptr;
    TXPort port(params);
    port.Open();
    EXPECT_TRUE(listener_.Accept().Valid());
}

// The post-connect delay is 60 s. A cancel once the connect text is gone must end the delay well
// under 30 s but keep the connection, unlike a cancelled connect.
TEST_F(XPortTest, CancelDuringThePostConnectDelayLeavesThePortConnected) {
    // Cancel as soon as the connect itself is done and its wait text gone.
    ui_.cancel = [](const TScriptedUi& ui) { return !ui.text.starts_with("Соединение TCP"); };
    EXPECT_LT(Timed([&] { Connect(",,,60000,0"); }), milliseconds(30000));
    EXPECT_TRUE(port_->IsConnected());
}

// The TFrameEnd that Read passes must take both the plain frame and the extended frame with
// inverted CRC as complete. Each pass opens a fresh connection.
TEST_F(XPortTest, ReplyEndsAtItsCrcWithoutWaiting) {
    // A reply not seen as complete would wait 10 s for more.
    for (const std::string_view reply : {kPlainReply, kInvertedReply}) {
        SCOPED_TRACE(reply);
        Connect();
        PeerSend(reply);
        std::string got;
        EXPECT_LT(Timed([&] { got = Read(); }), milliseconds(5000));
        EXPECT_EQ(got, reply);
    }
}

// With a 300 ms byte interval, bytes that do not form a complete frame end the read only after 300
// ms with no new byte. That is at least 300 ms but under the 5000 ms answer timeout, and every
// byte is still returned.
TEST_F(XPortTest, BytesNotEndingInTheirCrcWaitForTheByteInterval) {
    const std::string_view cases[] = {
        "05 03 14 00 30 35 31 32 3B 6B",  // the CRC low byte first: not how frames carry it
        "05 03 14 3E 61",                 // 5 bytes ending in their CRC: shorter than any reply
    };
    for (const std::string_view bytes : cases) {
        SCOPED_TRACE(bytes);
        Connect("5000,300,,0,0");
        PeerSend(bytes);
        std::string got;
        const auto elapsed = Timed([&] { got = Read(); });
        EXPECT_GE(elapsed, milliseconds(300));
        EXPECT_LT(elapsed, milliseconds(5000));
        EXPECT_EQ(got, bytes);
    }
}

// Reads of max 1 and then 4 take exactly those counts and leave the rest of the buffer at EE. The
// remaining 5 bytes stay queued for the next Read.
TEST_F(XPortTest, ReadNeverReturnsMoreThanMax) {
    Connect();
    PeerSend(kPlainReply);
    std::vector<uint8_t> buf(8, 0xEE);
    EXPECT_EQ(port_->Read(buf.data(), 1, 0), 1);
    EXPECT_EQ(port_->Read(buf.data() + 1, 4, 0), 4);
    EXPECT_EQ(FormatHex(buf.data(), buf.size()), "05 03 14 00 30 EE EE EE");
    EXPECT_EQ(Read(5), "35 31 32 6B 3B");
}

// After the peer closes, the first Read returns the 3 bytes already there without waiting for
// more, and the next returns nothing at once. The port still reports itself connected, and Open
// does not reconnect. Close is idempotent, and afterwards Read gives "" and Write gives 0.
TEST_F(XPortTest, PeerThatHangsUpEndsTheReadButNotTheConnection) {
    Connect();
    PeerSend("05 03 14");
    peer_.Reset();
    std::string got;
    EXPECT_LT(Timed([&] { got = Read(); }), milliseconds(5000));  // not the 10 s wait for more
    EXPECT_EQ(got, "05 03 14");
    EXPECT_LT(Timed([&] { got = Read(); }), milliseconds(4000));  // not the 5 s answer timeout
    EXPECT_EQ(got, "");
    EXPECT_TRUE(port_->IsConnected());
    EXPECT_EQ(port_->Open(), 0);
    EXPECT_FALSE(listener_.HasWaitingClient());
    port_->Close();
    EXPECT_FALSE(port_->IsConnected());
    port_->Close();  // twice is harmless
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(port_->Write(Bytes("01").data(), 1), 0);
}

// With timeoutMs 0, the first wait is the 300 ms answer timeout from the settings. A nonzero
// timeoutMs, here 100 ms, replaces the 30 s answer timeout.
TEST_F(XPortTest, FirstWaitIsTheCallersTimeoutElseTheAnswerTimeout) {
    Connect("300,,,0,0");
    EXPECT_GE(Timed([&] { EXPECT_EQ(Read(), ""); }), milliseconds(300));
    port_->Close();
    Connect("30000,,,0,0");
    const auto elapsed = Timed([&] { EXPECT_EQ(Read(254, 100), ""); });
    EXPECT_GE(elapsed, milliseconds(100));
    EXPECT_LT(elapsed, milliseconds(20000));
}

// Both waits are 60 s long. A cancel on the first CheckAbort ends the read and the pre-write delay
// with the abort text, and the connection stays open.
TEST_F(XPortTest, CancelStopsReadsAndTheWaitBeforeAWrite) {
    Connect("60000,,,0,60000");
    ui_.cancel = [](const TScriptedUi&) { return true; };
    uint8_t buf[8] = {};
    EXPECT_EQ(ErrorOf([&] { port_->Read(buf, 8, 0); }), kUserAbortText);
    EXPECT_EQ(ErrorOf([&] { port_->Write(buf, 8); }), kUserAbortText);
    EXPECT_TRUE(port_->IsConnected());
}

// The 300 ms pre-write delay passes before the bytes go out, and they arrive unchanged.
TEST_F(XPortTest, WriteWaitsThePreWriteDelayFirst) {
    Connect(",,,0,300");
    const auto frame = Bytes("05 03 14 00 00 00 BE 41");
    EXPECT_GE(Timed([&] { EXPECT_EQ(port_->Write(frame.data(), 8), 8); }), milliseconds(300));
    EXPECT_EQ(PeerReceive(8), "05 03 14 00 00 00 BE 41");
}

TEST_F(XPortTest, WriteToAVanishedPeerReturnsZero) {
    Connect();
    peer_.Reset();
    const auto frame = Bytes("05 03 14 00 00 00 BE 41");
    // The first sends may still be taken by the system; the reset that answers them ends it.
    int written = 8;
    // written starts at 8 so the loop runs at least once. Up to 100 tries give the peer's reset
    // time to arrive and make Write report 0.
    for (int i = 0; i < 100 && written != 0; ++i) written = port_->Write(frame.data(), 8);
    EXPECT_EQ(written, 0);
}

// One of the 1000 bytes is read to be sure they have reached the port. Purge must then drop the
// other 999, so the next Read returns exactly the reply.
TEST_F(XPortTest, PurgeDiscardsAllThatIsWaiting) {
    Connect();
    const std::string noise = FormatHex(std::vector<uint8_t>(1000, 0x55).data(), 1000);
    PeerSend(noise);
    EXPECT_EQ(Read(1), "55");  // it has arrived
    port_->Purge();
    PeerSend(kPlainReply);
    EXPECT_EQ(Read(), kPlainReply);
}

// The test accepts nothing and never answers, so Exchange fails with the no-connection text after
// at least the 300 ms answer timeout, and ResultText is "2". The connection still completed in the
// listen queue, so accepting afterwards yields the 8-byte frame the port sent for address 5.
TEST_F(XPortTest, ConverterThatNeverAnswersIsNoReply) {
    TConnection connection;
    connection.AdoptPort(std::make_unique<TXPort>(Params("300,,,0,0")));
    connection.Port().Open();
    connection.SetNetAddress(5);
    const uint8_t command[] = {0x03, 0x14, 0x00, 0x00, 0x00};
    std::string error;
    const auto elapsed = Timed([&] { error = ErrorOf([&] { connection.Exchange(command); }); });
    EXPECT_EQ(error, "Нет связи с электросчетчиком");
    EXPECT_GE(elapsed, milliseconds(300));
    EXPECT_EQ(connection.ResultText(), "2");
    // The converter took the connection and the frame; it just never answered.
    peer_ = listener_.Accept();
    EXPECT_EQ(PeerReceive(8), "05 03 14 00 00 00 BE 41");
}

}  // namespace
}  // namespace tsk
