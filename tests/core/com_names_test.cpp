/*
 * Checks how COM numbers map to serial devices, using a made-up dev and sys tree built in a
 * temporary folder per test. Without a table, real UARTs come first, then ttyUSB, then ttyACM,
 * each in numeric order. Names that do not fit these patterns are passed over. A [ports] table in
 * the settings file wins for its own numbers, and the rule fills the free ones. Listed() turns
 * EnumerateComPorts into "number path [by-id name]" lines for comparison.
 */
#include "core/connection/com_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings_path.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

namespace fs = std::filesystem;

// A made-up /dev and /sys: two real UARTs, two phantom ones, USB and ACM devices, by-id links and
// names the rule must pass over.
class ComNamesTest : public ::testing::Test {
   protected:
    void SetUp() override {
        fs::create_directories(dir_.File("dev"));
        // Empty files stand in for the nodes. The sys entries made below decide which ttyS names
        // count as real.
        for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB10", "ttyUSB2", "ttyUSB0",
                                 "ttyACM0", "ttySx", "ttyUSB", "tty5", "console", "ttyS3a"}) {
            test::WriteBytes(Dev(name), "");
        }
        // ttyS0 counts through its nonzero type. ttyS1's type 0 and ttyS2's missing device link
        // exclude them. ttyS10 has a device link and no type file, and it counts.
        Uart("ttyS0", "4\n");
        Uart("ttyS1", "0\n");  // legacy node, no UART behind it
        Uart("ttyS10", nullptr);
        fs::create_directories(dir_.File("sys/class/tty/ttyS2"));  // no device link
        fs::create_directories(Dev("serial/by-id"));
        fs::create_symlink("../../ttyUSB10", Dev("serial/by-id/usb-FTDI_A-if00-port0"));
        fs::create_symlink("../../ttyACM0", Dev("serial/by-id/usb-Arduino_B-if00"));
        fs::create_directories(dir_.File("other"));
        test::WriteBytes(dir_.File("other/ttyXR0"), "");
        test::WriteBytes(dir_.File("other/ttyXR1"), "");
        // Points the enumeration at the made-up dev and sys folders instead of the system's.
        roots_ = {"", dir_.File("dev"), dir_.File("sys")};
    }

    std::string Dev(const std::string& name) const { return dir_.File("dev/" + name); }

    void Uart(const std::string& name, const char* type) {
        const std::string sys = dir_.File("sys/class/tty/" + name);
        fs::create_directories(sys + "/device");
        if (type) test::WriteBytes(sys + "/type", type);
    }

    // The settings file is only consulted once roots_.settingsFile names it.
    void Table(const std::string& text) {
        test::WriteBytes(dir_.File("tsk550.cfg"), text);
        roots_.settingsFile = dir_.File("tsk550.cfg");
    }

    std::vector<std::string> Listed() const {
        std::vector<std::string> lines;
        for (const TComPortEntry& e : EnumerateComPorts(roots_)) {
            lines.push_back(std::to_string(e.number) + " " + e.path + (e.byId.empty() ? "" : " " + e.byId));
        }
        return lines;
    }

    test::TTempFolder dir_;
    TComNamingRoots roots_;
};

TEST_F(ComNamesTest, RuleNumbersRealDevicesInFixedOrder) {
    const std::vector<std::string> expected = {
        "1 " + Dev("ttyS0"),
        "2 " + Dev("ttyS10"),
        "3 " + Dev("ttyUSB0"),
        "4 " + Dev("ttyUSB2"),
        "5 " + Dev("ttyUSB10") + " usb-FTDI_A-if00-port0",
        "6 " + Dev("ttyACM0") + " usb-Arduino_B-if00",
    };
    EXPECT_EQ(Listed(), expected);
    // A settings file that does not exist is no table at all.
    roots_.settingsFile = dir_.File("absent.cfg");
    EXPECT_EQ(Listed(), expected);
    // Number 4 is the rule's fourth device. Number 7 lies beyond the six found.
    EXPECT_EQ(ComDevicePath(4, roots_), Dev("ttyUSB2"));
    EXPECT_EQ(ComDevicePath(7, roots_), "");
}

TEST_F(ComNamesTest, TableWinsAndTheRuleFillsTheFreeNumbers) {
    const std::string byId = Dev("serial/by-id/usb-FTDI_A-if00-port0");
    // Keys match in any case, with spaces around "=" and CRLF lines allowed. Only the [ports]
    // section counts, and a repeated key keeps its first value. COMx, COM0, COM256 and an empty
    // value are all ignored.
    Table(
        "[ports]\r\n"
        "COM2=" +
        byId +
        "\r\n"
        "com4 = " +
        dir_.File("other/ttyXR0") +
        "\r\n"
        "COM10=" +
        dir_.File("other/ttyXR1") +
        "\r\n"
        "COM12=" +
        dir_.File("unplugged") +
        "\r\n"
        "COM2=" +
        Dev("ttyS0") +
        "\r\n"  // a repeated key: the first counts
        "COMx=" +
        Dev("ttyS0") + "\r\nCOM0=" + Dev("ttyS0") + "\r\nCOM256=" + Dev("ttyS0") +
        "\r\nCOM5=\r\n"
        "[other]\r\nCOM3=" +
        Dev("ttyS0") + "\r\n");
    // The table holds 2, 4, 10 and 12. The rule hands out 1, 3, 5, 6 and 7 in its own order,
    // skipping ttyUSB10 because the table already reaches it through its link.
    const std::vector<std::string> expected = {
        "1 " + Dev("ttyS0"),
        "2 " + byId + " usb-FTDI_A-if00-port0",  // ttyUSB10 is taken through its link: no second number
        "3 " + Dev("ttyS10"),
        "4 " + dir_.File("other/ttyXR0"),
        "5 " + Dev("ttyUSB0"),
        "6 " + Dev("ttyUSB2"),
        "7 " + Dev("ttyACM0") + " usb-Arduino_B-if00",
        "10 " + dir_.File("other/ttyXR1"),
    };
    EXPECT_EQ(Listed(), expected);
    const std::vector<std::string> names = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM10"};
    EXPECT_EQ(EnumerateComPortNames(roots_), names);

    // An unplugged table entry is not listed, but the number still leads to its path.
    EXPECT_EQ(ComDevicePath(12, roots_), dir_.File("unplugged"));
    EXPECT_EQ(ComDevicePath(2, roots_), byId);
    // 0, 256 and -1 are out of range. 8 and 13 are in range, but neither the table nor the rule
    // gives them a device.
    for (int n : {0, 8, 13, 256, -1}) EXPECT_EQ(ComDevicePath(n, roots_), "") << n;
}

// Without explicit roots, both calls read the file set by SetSettingsFilePath. It is reset before
// the assertions so a failure cannot leave it set for later tests.
TEST_F(ComNamesTest, LiveRootsUseTheSettingsFileInForce) {
    Table("[ports]\nCOM200=/dev/null\n");
    SetSettingsFilePath(roots_.settingsFile);
    EXPECT_EQ(ComDevicePath(200), "/dev/null");
    const std::vector<std::string> names = EnumerateComPortNames();
    SetSettingsFilePath("");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "COM200");
}

}  // namespace
}  // namespace tsk
