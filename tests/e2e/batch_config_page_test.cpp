// The configuration page driven by a macro against the simulator: what the device holds beyond the
// editor's lists and limits writes back untouched, and the page's report names the controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/process_util.h"

using namespace e2e;

namespace {

// "Конфигурация" in CP1251.
const std::string kSelectConfig = "SelectPage(\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF)\r\n";

class BatchConfigPage : public ::testing::Test {
   protected:
    void SetUp() override {
        sim_ = std::make_unique<Simulator>(simDir_,
                                           std::vector<std::string>{"--state", simDir_.File("state.txt")});
        WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM1=" + sim_->linkPath() + "\r\n");
        WriteBytes(dir_.File("connection.cfg"), "One=RS232[5](1)\r\n");
    }

    // A value put into the device as another tool (or the factory) would: tsk550-cli's write.
    void DeviceHolds(bool controller, const std::string& parameter, const std::string& index,
                     const std::vector<std::string>& bytes) {
        std::vector<std::string> argv = {BinDir() + "/tsk550-cli",
                                         "--config",
                                         dir_.File("tsk550.cfg"),
                                         "--port",
                                         "RS232(1)",
                                         "--addr",
                                         "5"};
        if (controller) argv.push_back("--controller");
        argv.insert(argv.end(), {"write", parameter, index});
        argv.insert(argv.end(), bytes.begin(), bytes.end());
        const RunResult r = e2e::Run(argv, 30000, dir_.Path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    RunResult Batch(const std::string& macro) {
        WriteBytes(dir_.File("job.kzm"), macro);
        return e2e::Run({BinDir() + "/tsk550", "--config", dir_.File("tsk550.cfg"), "--batch", "job.kzm"},
                        60000, dir_.Path());
    }

    TTempFolder dir_;
    TTempFolder simDir_;
    std::unique_ptr<Simulator> sim_;
};

// A port speed outside the pick list (57600, 14400, 0), a parity the list does not name and a timing below
// the editor's minimum, all as the device gave them: a write of the page as read goes through and sends
// nothing.
TEST_F(BatchConfigPage, ValuesReadAndLeftAloneNeverBlockAWrite) {
    DeviceHolds(true, "0x17", "0", {"00", "E1", "01", "00", "00", "01"});   // main: 57600
    DeviceHolds(true, "0x17", "2", {"40", "38", "00", "00", "07", "01"});   // GSM: 14400, parity 7
    DeviceHolds(true, "0x44", "2", {"F4", "01"});                           // answer time-out 500 ms
    DeviceHolds(false, "0x17", "2", {"00", "00", "01", "00", "02", "01"});  // meter port 1: 0 baud
    const std::string before = ReadBytes(simDir_.File("state.txt"));

    const RunResult r = Batch(kSelectConfig + "Read\r\nWrite\r\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(simDir_.File("state.txt")), before);
}

// The report's header carries the controller's type and serial number, not the meter's the read ended on.
TEST_F(BatchConfigPage, TheSavedConfigurationIsHeadedByTheControllersIdentity) {
    const RunResult r = Batch(kSelectConfig + "Read\r\nSaveToFile(config.txt)\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = ReadBytes(dir_.File("config.txt"));
    // "Тип прибора:" and "Зав. номер:" padded to 21 characters, in CP1251.
    EXPECT_NE(text.find("\xD2\xE8\xEF \xEF\xF0\xE8\xE1\xEE\xF0\xE0:         \xD2\xD1\xCA-550 GSM"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\xC7\xE0\xE2. \xED\xEE\xEC\xE5\xF0:          0012345678\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("0087654321\r\n"), std::string::npos) << text;  // the meter's serial number
}

// SaveToXLS as a macro command: the workbook holds the page; a folder that cannot take it is told and the
// workbook already there stays.
TEST_F(BatchConfigPage, AMacroSavesTheConfigurationAsAWorkbook) {
    RunResult r = Batch(kSelectConfig + "Read\r\nSaveToXLS(config.xlsx)\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RunResult strings =
        e2e::Run({"/usr/bin/unzip", "-p", dir_.File("config.xlsx"), "xl/sharedStrings.xml"});
    EXPECT_NE(strings.out.find("Конфигурация контроллера"), std::string::npos) << strings.out;
    EXPECT_NE(strings.out.find("KV-00017"), std::string::npos);

    const std::string before = ReadBytes(dir_.File("config.xlsx"));
    r = Batch(kSelectConfig + "Read\r\nSaveToXLS(missing/config.xlsx)\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Ошибка: Ошибка записи файла missing/config.xlsx: ", 0), 0u) << r.err;
    EXPECT_EQ(ReadBytes(dir_.File("config.xlsx")), before);
}

}  // namespace
