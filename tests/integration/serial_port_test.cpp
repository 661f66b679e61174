// The serial port against a real pseudo-terminal: the port opens the slave through the [ports] table,
// the test plays the far end on the master.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/connection/com.h"
#include "core/connection/com_variants.h"
#include "core/connection/serial_baud.h"
#include "core/error.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using namespace std::string_literals;

// Cancels once it has been asked `after` times.
class TAbortingUi : public TUserInterface {
   public:
    explicit TAbortingUi(int after) : after_(after) {}
    bool CheckAbort() override { return ++calls >= after_; }
    int calls = 0;

   private:
    int after_;
};

template <typename F>
milliseconds Timed(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

std::string Text(const uint8_t* buf, int n) { return std::string(reinterpret_cast<const char*>(buf), n); }

class SerialPortTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        slavePath_ = ttyname(slave_);
        test::WriteBytes(dir_.File("plain"), "not a tty");
        test::WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM7=" + slavePath_ +
                                                      "\r\nCOM8=/dev/null\r\nCOM9=" + dir_.File("plain") +
                                                      "\r\nCOM10=" + dir_.File("gone") + "\r\n");
        SetSettingsFilePath(dir_.File("tsk550.cfg"));
    }

    void TearDown() override {
        SetUserInterface(nullptr);
        SetSettingsFilePath("");
        CloseMaster();
        if (slave_ >= 0) close(slave_);
    }

    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

    void PeerWrite(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the port sent: up to n bytes, waiting at most 5 s for them.
    std::string PeerRead(size_t n) {
        std::string got;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (got.size() < n && Clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t r = read(master_, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0) break;
            got.append(buf, static_cast<size_t>(r));
        }
        return got;
    }

    // True once bytes the peer wrote have reached the port's side of the line.
    bool SlaveHasInput() {
        pollfd p{slave_, POLLIN, 0};
        return poll(&p, 1, 5000) == 1;
    }

    test::TTempFolder dir_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the test can look at the line's state
    std::string slavePath_;
};

TEST_F(SerialPortTest, OpensWithTheLineSettingsAndCarriesData) {
    // The pseudo-terminal driver drops PARENB whatever is asked, so parity shows only in PARODD.
    struct Case {
        std::function<std::unique_ptr<TCom>()> make;
        uint32_t baud;
        tcflag_t cflagSet;
        tcflag_t cflagClear;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TRS232>("7"); }, 9600, CS8, PARODD | CSTOPB | CRTSCTS},
        {[] { return std::make_unique<TRS232>("7,19200,odd,,2"); }, 19200, CS8 | PARODD | CSTOPB, CRTSCTS},
        {[] { return std::make_unique<TOpto>("7"); }, 2400, CS8, PARODD | CSTOPB | CRTSCTS},
        {[] { return std::make_unique<TRS232>("7,9600,no,hard"); }, 9600, CS8 | CRTSCTS, PARODD},
        // Modem lines and RS-485 mode do not exist on a pseudo-terminal: the port opens all the same.
        {[] { return std::make_unique<TRS485>("7"); }, 9600, CS8, PARODD | CRTSCTS},
        {[] { return std::make_unique<TRS232>("7,,,togle"); }, 9600, CS8, PARODD | CRTSCTS},
        {[] { return std::make_unique<TPLCModem>("7"); }, 300, CS8, PARODD | CRTSCTS},
        // A rate without a B-constant of its own.
        {[] { return std::make_unique<TRS232>("7,10400"); }, 10400, CS8, PARODD},
    };
    for (const Case& c : cases) {
        auto port = c.make();
        EXPECT_EQ(port->Open(), 0);
        termios t{};
        ASSERT_EQ(tcgetattr(slave_, &t), 0);
        EXPECT_EQ(LineBaud(slave_), c.baud);
        EXPECT_EQ(t.c_cflag & (c.cflagSet | CSIZE), c.cflagSet) << c.baud;
        EXPECT_EQ(t.c_cflag & c.cflagClear, 0u) << c.baud;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);

        const std::string frame = "\x01\r\n\x03\xff";
        EXPECT_EQ(port->Write(reinterpret_cast<const uint8_t*>(frame.data()), 5), 5);
        EXPECT_EQ(PeerRead(5), frame);
        PeerWrite("\r\n\x00\x7f"s);
        uint8_t buf[16];
        const int n = port->Read(buf, 4, 0);
        EXPECT_EQ(Text(buf, n), "\r\n\x00\x7f"s);
    }
}

// Another program's settings of the line (here a canonical, echoing 1200 baud 7E1 terminal) are back once the
// port is closed.
TEST_F(SerialPortTest, ClosingPutsBackTheLineSettingsItFound) {
    termios before{};
    ASSERT_EQ(tcgetattr(slave_, &before), 0);
    before.c_cflag = (before.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARODD;
    before.c_lflag |= ICANON | ECHO;
    cfsetispeed(&before, B1200);
    cfsetospeed(&before, B1200);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(slave_, &before), 0);

    TRS232 port("7,19200");
    ASSERT_EQ(port.Open(), 0);
    termios opened{};
    ASSERT_EQ(tcgetattr(slave_, &opened), 0);
    EXPECT_EQ(LineBaud(slave_), 19200u);
    EXPECT_EQ(opened.c_lflag & ICANON, 0u);
    port.Close();

    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    // Compared with what the driver took (a pseudo-terminal keeps some bits of its own).
    EXPECT_EQ(cfgetospeed(&after), B1200);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), ICANON | ECHO);
}

TEST_F(SerialPortTest, ReadEndsWhenMaxBytesHaveArrived) {
    TRS232 port("7");
    port.Open();
    PeerWrite("0123456789");
    uint8_t buf[16];
    int n = 0;
    const auto took = Timed([&] { n = port.Read(buf, 4, 0); });
    EXPECT_EQ(Text(buf, n), "0123");
    EXPECT_LT(took, milliseconds(2000));  // well before the 2070 ms total time
    n = port.Read(buf, sizeof buf, 0);
    EXPECT_EQ(Text(buf, n), "456789");
}

TEST_F(SerialPortTest, ReadEndsWhenTheLineFallsSilent) {
    TRS232 port("7,,,,,5000");  // interval 32 ms, total over 5 s
    port.Open();
    PeerWrite("abc");
    uint8_t buf[64];
    int n = 0;
    const auto took = Timed([&] { n = port.Read(buf, sizeof buf, 0); });
    EXPECT_EQ(Text(buf, n), "abc");
    EXPECT_GE(took, milliseconds(32));
    EXPECT_LT(took, milliseconds(4000));
}

TEST_F(SerialPortTest, GapShorterThanTheIntervalDoesNotEndTheRead) {
    TRS232 port("7,,,,,5000,200");  // interval 800 ms
    port.Open();
    PeerWrite("abc");
    std::jthread peer([this] {
        std::this_thread::sleep_for(milliseconds(100));  // the far end pauses mid-reply
        PeerWrite("def");
    });
    uint8_t buf[64];
    const int n = port.Read(buf, sizeof buf, 0);
    EXPECT_EQ(Text(buf, n), "abcdef");
}

TEST_F(SerialPortTest, ReadEndsAtTheTotalTimeAndALongerTimeoutHoldsForOneRead) {
    TRS232 port("7,,,,,100");  // total: 10 × 1 + 166 ms for 10 bytes
    port.Open();
    uint8_t buf[10];
    int n = -1;
    EXPECT_GE(Timed([&] { n = port.Read(buf, 10, 0); }), milliseconds(176));
    EXPECT_EQ(n, 0);
    // A shorter timeout does not cut the configured time.
    EXPECT_GE(Timed([&] { n = port.Read(buf, 10, 50); }), milliseconds(176));
    EXPECT_GE(Timed([&] { n = port.Read(buf, 10, 1500); }), milliseconds(1510));
    EXPECT_LT(Timed([&] { n = port.Read(buf, 10, 0); }), milliseconds(1500));
    EXPECT_EQ(n, 0);
}

TEST_F(SerialPortTest, HangUpOfTheFarEndEndsTheReadAtOnce) {
    TRS232 port("7,,,,,8000");
    port.Open();
    CloseMaster();
    uint8_t buf[8];
    int n = -1;
    EXPECT_LT(Timed([&] { n = port.Read(buf, sizeof buf, 0); }), milliseconds(4000));
    EXPECT_EQ(n, 0);
    EXPECT_NE(port.Write(buf, 8), 8);
}

TEST_F(SerialPortTest, ALineIsOpenedByOnePortOnly) {
    TRS232 first("7");
    first.Open();
    TRS232 second("7");
    try {
        second.Open();
        ADD_FAILURE() << "second open succeeded";
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Ошибка открытия порта:COM7\n" + slavePath_ + ": порт занят другой программой.");
    }
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(first.IsOpen());
    first.Close();
    first.Close();  // closing twice is harmless
    EXPECT_EQ(second.Open(), 0);
}

TEST_F(SerialPortTest, OpenOfAnOpenPortAndPurgeDiscardPendingInput) {
    TRS232 port("7,,,,,100");
    port.Open();
    uint8_t buf[8];
    PeerWrite("stale");
    ASSERT_TRUE(SlaveHasInput());
    EXPECT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Read(buf, sizeof buf, 0), 0);

    PeerWrite("stale");
    ASSERT_TRUE(SlaveHasInput());
    port.Purge();
    EXPECT_EQ(port.Read(buf, sizeof buf, 0), 0);

    PeerWrite("fresh");
    const int n = port.Read(buf, 5, 0);
    EXPECT_EQ(Text(buf, n), "fresh");
}

// The first line names the port as the profile does; the second the device and what stands in the way.
TEST_F(SerialPortTest, OpenFailureNamesTheDeviceAndWhyAndLeavesThePortClosed) {
    // The numbering in force follows (the table's entries whose device is there, and what this machine has).
    const std::string numbering = "Порты в системе:";
    struct Case {
        std::function<std::unique_ptr<TCom>()> make;
        std::string device;
        std::string message;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TRS232>("255"); }, "COM255",
         "Ошибка открытия порта:COM255\nНомеру COM255 не сопоставлено устройство. " + numbering},
        {[] { return std::make_unique<TRS232>("8"); }, "/dev/null",
         "Ошибка открытия порта:COM8\n/dev/null: это не последовательный порт."},
        {[] { return std::make_unique<TRS232>("9"); }, dir_.File("plain"),
         "Ошибка открытия порта:COM9\n" + dir_.File("plain") + ": это не последовательный порт."},
        {[] { return std::make_unique<TRS232>("10"); }, dir_.File("gone"),
         "Ошибка открытия порта:COM10\n" + dir_.File("gone") +
             ": нет такого устройства (адаптер не подключен?). " + numbering},
        // A record taken without checks: a zero rate would hang the line up.
        {[] {
             return std::make_unique<TRS232>(SerialSettings{7, 0, 0, 0, 1, 0, 0, 0});
         },
         slavePath_,
         "Ошибка открытия порта:COM7\n" + slavePath_ + ": устройство не принимает параметры линии."},
    };
    for (const Case& c : cases) {
        auto port = c.make();
        try {
            port->Open();
            ADD_FAILURE() << "opened " << c.device;
        } catch (const TError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.substr(0, c.message.size()), c.message);
            if (text.size() > c.message.size()) {
                EXPECT_NE(
                    text.find(" COM7 = " + slavePath_ + ", COM8 = /dev/null, COM9 = " + dir_.File("plain")),
                    std::string::npos)
                    << text;
            }
        }
        EXPECT_FALSE(port->IsOpen()) << c.device;
        uint8_t buf[4] = {1, 2, 3, 4};
        EXPECT_EQ(port->Write(buf, 4), 0) << c.device;
        EXPECT_EQ(port->Read(buf, 4, 1), 0) << c.device;
    }

    // A device the user may not open: the group that owns it is the one to join.
    const std::string locked = dir_.File("locked");
    test::WriteBytes(locked, "");
    const group* owner = getgrgid(getegid());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(PortOpenErrorText(3, locked, SerialOpenFailure::NoPermission, EACCES),
              "Ошибка открытия порта:COM3\n" + locked +
                  ": нет доступа. Пользователь должен входить в группу \"" + owner->gr_name +
                  "\", владеющую устройством (sudo usermod -aG " + owner->gr_name +
                  " ИМЯ_ПОЛЬЗОВАТЕЛЯ, затем войти в систему заново).");
    // The failed zero-rate attempt let go of the line.
    TRS232 port("7");
    EXPECT_EQ(port.Open(), 0);
}

TEST_F(SerialPortTest, EchoCheckComparesWhatComesBack) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> echo;
        int expected;
    };
    const Case cases[] = {
        {"exact echo", [](const std::string& s) { return s; }, 6},
        {"one byte differs",
         [](std::string s) {
             s[3] ^= 0x01;
             return s;
         },
         0},
        {"echo cut short", [](const std::string& s) { return s.substr(0, 5); }, 0},
        {"no echo", [](const std::string&) { return std::string(); }, 0},
    };
    TMBUS port("7,,,,,100");
    port.Open();
    const std::string frame = "\x68\x01\x02\x03\x16\x00"s;
    for (const Case& c : cases) {
        std::string seen;
        {
            std::jthread peer([&] {
                seen = PeerRead(frame.size());
                const std::string back = c.echo(seen);
                if (!back.empty()) PeerWrite(back);
            });
            EXPECT_EQ(port.Write(reinterpret_cast<const uint8_t*>(frame.data()), 6), c.expected) << c.name;
        }
        EXPECT_EQ(seen, frame) << c.name;
        port.Purge();
    }
}

TEST_F(SerialPortTest, EchoIsTakenOutOfTheWayOfTheReply) {
    TCL port("7");
    port.Open();
    const std::string frame = "request";
    std::jthread peer([&] { PeerWrite(PeerRead(frame.size()) + "reply"); });
    EXPECT_EQ(port.Write(reinterpret_cast<const uint8_t*>(frame.data()), 7), 7);
    uint8_t buf[32];
    const int n = port.Read(buf, sizeof buf, 0);
    EXPECT_EQ(Text(buf, n), "reply");
}

TEST_F(SerialPortTest, UserAbortStopsAReadAndAWrite) {
    TRS232 port("7,,,,,8000");
    port.Open();
    TAbortingUi ui(5);
    SetUserInterface(&ui);
    uint8_t buf[8];
    try {
        port.Read(buf, sizeof buf, 0);
        ADD_FAILURE() << "read was not abandoned";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), kUserAbortText);
    }
    EXPECT_EQ(ui.calls, 5);

    // Nobody reads the far end, so the line fills up and the write has to wait.
    TAbortingUi writeUi(5);
    SetUserInterface(&writeUi);
    const std::vector<uint8_t> big(1 << 20, 0x55);
    try {
        port.Write(big.data(), static_cast<int>(big.size()));
        ADD_FAILURE() << "write was not abandoned";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), kUserAbortText);
    }
    EXPECT_EQ(writeUi.calls, 5);
}

}  // namespace
}  // namespace tsk
