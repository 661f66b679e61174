// The GSM page through the real program in batch mode against the real simulator: a read, an edit of one
// field of each kind through the page's macro commands, a write, and the simulator's state file holding
// exactly the new image; a test transmission with the monitor's step sequence on standard output; and
// what a user is told when the input or the device is not what the page needs.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/controller_pages/gsm_password.h"
#include "core/hex.h"
#include "core/text/cp1251.h"
#include "support/process_util.h"

using namespace e2e;

namespace {

constexpr char kSerial[] = "12345678";
// The controller's serial number text (parameter 0x12) the simulator gives for it: the scrambling key is
// its first eight characters.
constexpr char kSerialText[] = "0012345678";

// "controller 69 N = HEX" lines of a state file: index -> bytes.
std::map<int, std::vector<uint8_t>> GsmBlocks(const std::string& state) {
    std::map<int, std::vector<uint8_t>> blocks;
    std::istringstream in(state);
    std::string line;
    const std::string prefix = "controller 69 ";
    while (std::getline(in, line)) {
        if (!line.starts_with(prefix)) continue;
        const size_t eq = line.find(" = ");
        blocks[std::stoi(line.substr(prefix.size(), eq - prefix.size()))] =
            tsk::ParseHexBytes(line.substr(eq + 3)).value();
    }
    return blocks;
}

// A text NUL-padded to its field.
std::vector<uint8_t> Field(const std::string& text, size_t size) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

// The password field as the controller expects it, worked out here from the rule itself: byte i of the
// NUL-padded field mixed with the serial number's byte i mod 8 and (3 i + base) mod 256; byte 80 is 0.
std::vector<uint8_t> Scrambled(const std::string& password, uint8_t base) {
    std::vector<uint8_t> bytes = Field(password, 81);
    for (size_t i = 0; i < 80; ++i) {
        bytes[i] = static_cast<uint8_t>(bytes[i] ^ static_cast<uint8_t>(kSerialText[i % 8]) ^
                                        ((3 * i + base) % 256));
    }
    bytes[80] = 0;
    return bytes;
}

// A macro in CP1251 (the lines here are UTF-8).
std::string Macro(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return tsk::Utf8ToCp1251(text);
}

std::string Hex(const std::vector<uint8_t>& bytes) { return tsk::FormatHex(bytes.data(), bytes.size()); }

class GsmBatch : public ::testing::Test {
   protected:
    void Start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--state", simDir_.File("state.txt"), "--serial", kSerial};
        args.insert(args.end(), extra.begin(), extra.end());
        sim_ = std::make_unique<Simulator>(simDir_, args);
        WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM1=" + sim_->linkPath() + "\r\n");
        // Two repeats, as on any real line: a reply the loaded test machine delays past the byte interval is
        // asked for again rather than failing the run.
        WriteBytes(dir_.File("connection.cfg"), "Sim=RS232[5,2](1,19200)\r\n");
    }
    RunResult Batch(const std::vector<std::string>& lines) {
        WriteBytes(dir_.File("job.kzm"), Macro(lines));
        return e2e::Run({BinDir() + "/tsk550", "--config", dir_.File("tsk550.cfg"), "--batch", "job.kzm"},
                        120000, dir_.Path());
    }
    std::map<int, std::vector<uint8_t>> State() const {
        return GsmBlocks(ReadBytes(simDir_.File("state.txt")));
    }

    TTempFolder dir_;
    TTempFolder simDir_;
    std::unique_ptr<Simulator> sim_;
};

TEST_F(GsmBatch, AnEditOfEachKindIsWrittenAndNothingElseChanges) {
    Start();
    // A read and a write as they are: the baseline the edits are compared with.
    RunResult r = Batch({"SelectPage(GSM-модем)", "Read", "Write"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto before = State();
    ASSERT_TRUE(before.count(133) && before.count(135) && before.count(137) && before.count(138));

    r = Batch({
        "SelectPage(GSM-модем)",
        "Read",
        "ClickButton(Точка доступа=internet.beeline.ru)",      // text
        "ClickButton(Порт NTP=1234)",                          // number
        "ClickButton(Маршрутизация на основной интерфейс=1)",  // flags
        "ClickButton(Точка доступа (APN)/Пароль=secret)",      // password
        "ClickButton(Таймаут повтора по ошибке, с=30)",        // time-out, below its limit
        "SelectTab(Профиль 1)",                                // a recipient
        "ClickButton(Изменить)",
        "ClickButton(Адрес получателя=+79990000001)",
        "ClickButton(Ввод)",
        "Write",
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto after = State();

    std::map<int, std::vector<uint8_t>> expected = before;
    expected[133] = Field("internet.beeline.ru", 81);
    expected[138][0] = 0xD2;  // 1234
    expected[138][1] = 0x04;
    expected[1][1] |= 0x20;  // 0x2000 of the profile-0 flag word
    expected[135] = Scrambled("secret", tsk::kApnPasswordBase);
    expected[137][0] = 60;  // 30 s is raised to the least the module takes
    expected[137][1] = 0;
    expected[2] = Field("+79990000001", 82);
    ASSERT_EQ(after.size(), expected.size());
    for (const auto& [index, bytes] : expected) {
        EXPECT_EQ(Hex(after.at(index)), Hex(bytes)) << "block " << index;
    }
}

TEST_F(GsmBatch, ATestTransmissionPrintsTheMonitorsStepsUntilTheModuleIsDone) {
    Start();
    const RunResult r = Batch({"SelectPage(GSM-модем)", "Read", "ClickButton(Тестовая передача)"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // How many steps a cycle catches depends on the line's speed; the last line is the module's result.
    ASSERT_GE(lines.size(), 1u) << r.out;
    EXPECT_TRUE(lines.front().starts_with("Текущая передача: ")) << lines.front();
    EXPECT_NE(lines.front().find("Текущий профиль: 00 Профиль 0"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("Тестовая передача: 0080 Успешно выполнено"), std::string::npos) << r.out;
}

TEST_F(GsmBatch, BadInputAndARefusingDeviceAreToldAndStopTheMacro) {
    struct Case {
        std::vector<std::string> simArgs;
        std::vector<std::string> lines;
        std::string errStart;
    };
    const Case cases[] = {
        {{},
         {"SelectPage(GSM-модем)", "ClickButton(Точка доступа=интернет)"},
         "Ошибка: Неправильное значение для 'Точка доступа': интернет\n"},
        {{},
         {"SelectPage(GSM-модем)", "ClickButton(Порт NTP=70000)"},
         "Ошибка: Значение «Порт NTP» должно быть в диапазоне 0...65535\n"},
        {{},
         {"SelectPage(GSM-модем)", "ClickButton(Сервер SMTP/Сервер=" + std::string(81, 'x') + ")"},
         "Ошибка: Текст для 'Сервер SMTP/Сервер' длиннее 80 символов\n"},
        {{}, {"SelectPage(GSM-модем)", "ClickButton(Пароль=x)"}, "Ошибка: Кнопка 'Пароль' не найдена\n"},
        {{"--gsm-no-module"},
         {"SelectPage(GSM-модем)", "Read"},
         "Ошибка: Счетчик не поддерживает работу с GSM-модемом!"},
        // The device refuses the NTP block: the user learns what went in before it.
        {{"--gsm-refuse-write", "138"}, {"SelectPage(GSM-модем)", "Read", "Write"}, "Ошибка: "},
    };
    for (const Case& c : cases) {
        Start(c.simArgs);
        const RunResult r = Batch(c.lines);
        EXPECT_EQ(r.exitCode, 1) << c.lines.back();
        EXPECT_TRUE(r.err.starts_with(c.errStart)) << r.err;
        sim_.reset();
    }
}

TEST_F(GsmBatch, AWriteStoppedHalfWayNamesWhatWasWritten) {
    Start({"--gsm-refuse-write", "138"});
    const RunResult r =
        Batch({"SelectPage(GSM-модем)", "Read", "ClickButton(Точка доступа=internet.tele2.ru)", "Write"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Записано"), std::string::npos) << r.err;
    // What was written before the refusal is in the module; the rest is not.
    EXPECT_EQ(Hex(State().at(133)), Hex(Field("internet.tele2.ru", 81)));
}

}  // namespace
