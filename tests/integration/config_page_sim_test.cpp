// Reading and writing the configuration against the simulator on a real pseudo-terminal: the values a
// fresh device shows, what a write sends and with which passwords, and the refusals, short replies and
// silences that must stop it with a message and nothing written.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/faults.h"
#include "ccsim/pty_line.h"
#include "ccsim/responder.h"
#include "ccsim/stop_source.h"
#include "core/connection/com_variants.h"
#include "core/controller_pages/config_read.h"
#include "core/controller_pages/config_write.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/text/cp1251.h"
#include "core/user_interface.h"
#include "device_on_sim.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using ccsim::Target;

// U+00A0 in UTF-8; kIndent is five of them, the padding the captions carry in the "не заполнена"
// messages below.
const std::string kNbsp = "\u00A0";
const std::string kIndent = kNbsp + kNbsp + kNbsp + kNbsp + kNbsp;

// Answers password prompts from a script and records every prompt and message.
class TScriptUi : public TUserInterface {
   public:
    // Each prompt consumes one entry in order; an empty queue fails the test.
    std::deque<std::optional<std::string>> passwords;  // nullopt: the user cancels
    std::vector<std::string> prompts;                  // prompt, " / ", title
    std::vector<std::string> messages;                 // title, " / ", text

    // The prompt is recorded before the queue is checked, so unexpected prompts still appear in
    // prompts.
    std::optional<std::string> PromptPassword(const std::string& prompt, const std::string& title) override {
        prompts.push_back(prompt + " / " + title);
        if (passwords.empty()) {
            ADD_FAILURE() << "unexpected password prompt: " << prompt;
            return std::nullopt;
        }
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + " / " + text);
    }
};

// Command bytes of every frame sent (the Plain layout without address and CRC).
class TCommandTrace : public TExchangeTrace {
   public:
    // Drops the first byte and the last two, keeping count - 3 bytes from offset 1. An 8-byte
    // frame gives five bytes such as "03 00 00 00 00". Frames of three bytes or fewer are recorded
    // as an empty string.
    void FrameSent(const uint8_t* bytes, size_t count) override {
        commands.push_back(count > 3 ? FormatHex(bytes + 1, count - 3) : "");
    }
    void ReplyReceived(const uint8_t*, size_t) override {}
    // The tests count frames starting with "10 " as the value writes: six changed values give six
    // such frames at 537.
    size_t Count(std::string_view prefix) const {
        size_t n = 0;
        for (const auto& c : commands) n += c.starts_with(prefix);
        return n;
    }
    std::vector<std::string> commands;
};

// The frame sent before each controller request, as the expected traces below show; meter requests
// go without it.
constexpr std::string_view kPre = "03 4D 49 52 4F";
// Opens a session with the factory main password; the write test expects one of these per side.
constexpr std::string_view kEnterDefaultMain = "1F 00 00 32 34 36 38 31 33 35 37";
constexpr std::string_view kEndSession = "20 00 00";

// Returns the CP1251 bytes of a UTF-8 string, used to compare stored text values byte for byte.
std::vector<uint8_t> Cp1251(std::string_view utf8) {
    const std::string bytes = Utf8ToCp1251(utf8);
    return {bytes.begin(), bytes.end()};
}

// "11112222" as the main password, "33334444" as the additional one; a write needs a session.
void OwnPasswords(ccsim::DeviceState& s) {
    s.writeProtect = true;
    s.passwords[0] = {'1', '1', '1', '1', '2', '2', '2', '2'};
    s.passwords[1] = {'3', '3', '3', '3', '4', '4', '4', '4'};
}

// What a fresh simulated device shows on every row.
TConfigValues FreshDeviceValues() {
    TConfigValues v;
    v[kRowControllerId] = "0003";
    v[kRowType] = "ТСК-550 GSM     ";
    v[kRowSerial] = "0012345678";
    v[kRowDate] = "15-03-21";
    v[kRowVersion] = "0512 (CRC=A5C3 - верное)";
    v[kRowUserId] = "KV-00017";
    v[kRowMainType] = "RS485";
    v[kRowMainBaud] = "9600";
    v[kRowMainParity] = "без паритета";
    v[kRowMainStop] = "1";
    v[kRowGsmType] = "RS232";
    v[kRowGsmBaud] = "38400";
    v[kRowGsmParity] = "без паритета";
    v[kRowGsmStop] = "1";
    v[kRowModes] = "ID=\"TSK-GSM\", CFG=(GSM1,SMS,GPRS,ROUTER)";  // an M95 modem: no CSD
    v[kRowPollPeriod] = "10000";
    v[kRowAnswerTimeout] = "1000";
    v[kRowCommandDelay] = "20";
    v[kRowMeterId] = "0101";
    v[kRowMeterType] = "МИР С-04        ";
    v[kRowMeterSerial] = "0087654321";
    v[kRowMeterDate] = "02-11-20";
    v[kRowMeterVersion] = "0512";
    v[kRowMeterUserId] = "00000017";
    v[kRowMeterAddress] = "5";
    v[kRowPort1Type] = "RS485";
    v[kRowPort1Baud] = "9600";
    v[kRowPort1Parity] = "четность";
    v[kRowPort1Stop] = "1";
    v[kRowPort2Type] = "нет";
    v[kRowPort2Baud] = "2400";
    v[kRowPort2Parity] = "без паритета";
    v[kRowPort2Stop] = "1";
    return v;
}

// Each Start puts a fresh factory-state simulator on the line with this fixture's UI script and
// command trace; cases in a loop call TearDown before starting again.
class ConfigOnSim : public test::ModelOnSim {
   protected:
    // tweak changes the factory state before the device goes on the line; faults as ccsim --faults.
    void Start(const std::function<void(ccsim::DeviceState&)>& tweak = {}, std::string_view faults = "") {
        ccsim::DeviceState state = ccsim::FactoryState();
        if (tweak) tweak(state);
        StartModel(std::move(state), faults, "7,9600,,,,300", ui_, trace_);
    }
    // at() throws when the key was never stored; the result is spaced uppercase hex, such as "98
    // 3A".
    std::string StoredHex(Target target, uint8_t parameter, uint8_t index) {
        const auto& value = Stored().at({target, parameter, index});
        return FormatHex(value.data(), value.size());
    }

    TScriptUi ui_;
    TCommandTrace trace_;
};

TEST_F(ConfigOnSim, ReadShowsEveryRowOfTheControllerAndTheMeter) {
    Start();
    const auto values = ReadConfiguration(device_);
    ASSERT_TRUE(values);
    const TConfigValues expected = FreshDeviceValues();
    // Compared row by row, so a failure names the row's caption.
    for (int row = 0; row < kConfigRowCount; ++row) {
        EXPECT_EQ((*values)[static_cast<size_t>(row)], expected[static_cast<size_t>(row)])
            << ConfigCaption(row);
    }
    // Fifteen requests to the controller, each behind the pre-command, then nine to the meter.
    const std::vector<std::string> controller = {
        "03 00 00 00 00", "03 11 00 00 00", "03 12 00 00 00", "03 13 00 00 00", "03 14 00 00 00",
        "03 14 02 00 00", "03 14 01 00 00", "03 16 00 00 00", "03 17 00 00 00", "03 17 02 00 00",
        "03 45 FA 00 00", "03 44 00 00 00", "03 44 01 00 00", "03 44 02 00 00", "03 44 03 00 00"};
    const std::vector<std::string> meter = {"03 00 00 00 00", "03 11 00 00 00", "03 12 00 00 00",
                                            "03 13 00 00 00", "03 14 00 00 00", "03 16 00 00 00",
                                            "03 15 00 00 00", "03 17 02 00 00", "03 17 03 00 00"};
    std::vector<std::string> frames;
    // Each controller request is paired with kPre; the nine meter requests go bare.
    for (const auto& c : controller) frames.insert(frames.end(), {std::string(kPre), c});
    frames.insert(frames.end(), meter.begin(), meter.end());
    EXPECT_EQ(trace_.commands, frames);
    // 39 = 15 × 2 controller frames + 9 meter frames; each frame is 8 bytes (address, five command
    // bytes, two CRC bytes).
    EXPECT_EQ(device_.Statistics().transactions, 39u);
    EXPECT_EQ(device_.Statistics().bytesSent, 39u * 8);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ConfigOnSim, ReadFollowsWhatTheDeviceHolds) {
    struct Case {
        const char* name;
        std::function<void(ccsim::DeviceState&)> tweak;
        std::vector<std::pair<int, std::string>> rows;
    };
    // Builds a tweak that captures the value by copy and stores it under the given key.
    const auto set = [](Target t, uint8_t parameter, uint8_t index, std::vector<uint8_t> value) {
        return [=](ccsim::DeviceState& s) { s.parameters[{t, parameter, index}] = value; };
    };
    // Byte 12 of the module record set to 0 (no module) or to an unlisted 9 both read as "нет".
    std::vector<uint8_t> noModule = ccsim::FactoryState().parameters.at({Target::Controller, 0x44, 0});
    noModule[12] = 0;
    std::vector<uint8_t> unknownModule = noModule;
    unknownModule[12] = 9;
    const Case cases[] = {
        {"stored checksum differs",
         set(Target::Controller, 0x14, 2, {'F', 'F', '0', '0'}),
         {{kRowVersion, "0512 (CRC=FF00 - неверное)"}}},
        {"no module", set(Target::Controller, 0x44, 0, noModule), {{kRowModes, "нет"}}},
        {"unknown module type", set(Target::Controller, 0x44, 0, unknownModule), {{kRowModes, "нет"}}},
        {"no modem identification",
         [](ccsim::DeviceState& s) {
             // Without the modem's identification record, the mode list includes CSD.
             s.parameters.erase({Target::Controller, 0x45, 250});
         },
         {{kRowModes, "ID=\"TSK-GSM\", CFG=(GSM1,CSD,SMS,GPRS,ROUTER)"}}},
        {"identifier shorter than its field",
         set(Target::Meter, 0x16, 0, {'7', ' ', ' ', ' ', ' ', ' ', ' ', ' '}),
         {{kRowMeterUserId, "7"}}},
        {"zero release date", set(Target::Controller, 0x13, 0, {0, 0, 0, 0, 0, 0}), {{kRowDate, "01-01-00"}}},
        {"interface type beyond the list",
         set(Target::Controller, 0x17, 0, {0x60, 0x09, 7, 0, 5, 3}),
         {{kRowMainType, "?"}, {kRowMainBaud, "2400"}, {kRowMainParity, ""}, {kRowMainStop, ""}}},
        // Type 258: one extra port at index 0, its own numbering of the interfaces, no second port.
        {"meter with one extra port",
         set(Target::Meter, 0, 0, {0x02, 0x01}),
         {{kRowMeterId, "0102"},
          {kRowPort1Type, "MBUS"},
          {kRowPort1Parity, "четность"},
          {kRowPort2Type, "нет"},
          {kRowPort2Baud, ""},
          {kRowPort2Parity, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.tweak);
        const auto values = ReadConfiguration(device_);
        ASSERT_TRUE(values);
        for (const auto& [row, text] : c.rows) EXPECT_EQ((*values)[static_cast<size_t>(row)], text) << row;
        // Called here so the next case's Start gets a new simulator and device.
        TearDown();
    }
}

TEST_F(ConfigOnSim, ADeviceThatIsNoControllerIsToldSoAndNothingMoreIsAsked) {
    // The type bytes 01 01 are a meter type placed on the controller, so identification rejects
    // the device.
    Start([](ccsim::DeviceState& s) { s.parameters[{Target::Controller, 0, 0}] = {0x01, 0x01}; });
    EXPECT_FALSE(ReadConfiguration(device_));
    WriteConfiguration(device_, FreshDeviceValues());
    const std::string message = "Предупреждение / Программа поддерживает только «GSM/GPRS контроллеры»";
    // Read and write each show the warning once and stop after identification, so the trace holds
    // just two identify pairs.
    EXPECT_EQ(ui_.messages, (std::vector<std::string>{message, message}));
    const std::vector<std::string> identify = {std::string(kPre), "03 00 00 00 00"};
    std::vector<std::string> expected = identify;
    expected.insert(expected.end(), identify.begin(), identify.end());
    EXPECT_EQ(trace_.commands, expected);
}

TEST_F(ConfigOnSim, WritingBackWhatWasReadSendsNoWriteAndAsksNoPassword) {
    Start(OwnPasswords);
    const auto values = ReadConfiguration(device_);
    ASSERT_TRUE(values);
    // Cleared so that only the write's frames are compared.
    trace_.commands.clear();
    WriteConfiguration(device_, *values);

    // Identify, the meter's type, then each value compared; both sides end their sessions.
    std::vector<std::string> expected = {std::string(kPre), "03 00 00 00 00", "03 00 00 00 00"};
    for (const char* read : {"03 16 00 00 00", "03 17 00 00 00", "03 17 02 00 00", "03 44 01 00 00",
                             "03 44 02 00 00", "03 44 03 00 00"}) {
        expected.insert(expected.end(), {std::string(kPre), read});
    }
    expected.insert(expected.end(), {std::string(kPre), std::string(kEndSession)});
    expected.insert(expected.end(), {"03 16 00 00 00", "03 15 00 00 00", "03 17 02 00 00", "03 17 03 00 00",
                                     std::string(kEndSession)});
    EXPECT_EQ(trace_.commands, expected);
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(ConfigOnSim, WriteSendsTheChangedValuesOnlyAfterTheirPassword) {
    // Write protection stays on with the factory passwords, so the sessions open with
    // kEnterDefaultMain and no prompt.
    Start([](ccsim::DeviceState& s) { s.writeProtect = true; });
    TConfigValues values = FreshDeviceValues();
    values[kRowUserId] = "Цех 7";
    values[kRowMainBaud] = "19200";
    values[kRowGsmParity] = "четность";
    values[kRowPollPeriod] = "15000";
    values[kRowMeterAddress] = "17";
    values[kRowPort2Stop] = "2";
    WriteConfiguration(device_, values);

    // One session on each side, opened before the first value that needs it, with the factory password.
    EXPECT_EQ(trace_.Count(kEnterDefaultMain), 2u);
    EXPECT_EQ(trace_.Count("10 "), 6u);
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(StoredHex(Target::Controller, 0x16, 0), "D6 E5 F5 20 37 20 20 20");  // "Цех 7" padded, CP1251
    // The first two bytes hold 19200 little-endian (0x4B00); the last holds the stop bits.
    EXPECT_EQ(StoredHex(Target::Controller, 0x17, 0), "00 4B 01 00 00 01");
    // 0x9600 = 38400 is unchanged; the fifth byte, 02, is the new "четность" parity.
    EXPECT_EQ(StoredHex(Target::Controller, 0x17, 2), "00 96 00 00 02 01");
    // 0x3A98 = 15000, the new poll period; the next key keeps the answer timeout of 1000 (0x03E8).
    EXPECT_EQ(StoredHex(Target::Controller, 0x44, 1), "98 3A");
    EXPECT_EQ(StoredHex(Target::Controller, 0x44, 2), "E8 03");
    // 0x11 = 17, the new meter address.
    EXPECT_EQ(StoredHex(Target::Meter, 0x15, 0), "11");
    EXPECT_EQ(StoredHex(Target::Meter, 0x16, 0), "30 30 30 30 30 30 31 37");  // unchanged
    EXPECT_EQ(StoredHex(Target::Meter, 0x17, 2), "80 25 01 00 02 01");
    // Port 2 keeps 0x0960 = 2400 and now ends in stop bits 2.
    EXPECT_EQ(StoredHex(Target::Meter, 0x17, 3), "60 09 03 00 00 02");
}

TEST_F(ConfigOnSim, AnAdditionalPasswordSessionIsOpenedAgainForAMainPasswordValue) {
    Start(OwnPasswords);
    TConfigValues values = FreshDeviceValues();
    values[kRowMainStop] = "2";          // the main or the additional password
    values[kRowAnswerTimeout] = "2000";  // the main password only
    // The additional password opens a session that covers the stop bits but not the timeout, so
    // the main password is asked for next.
    ui_.passwords = {"33334444", "11112222"};
    WriteConfiguration(device_, values);

    EXPECT_EQ(ui_.prompts,
              (std::vector<std::string>{"Введите основной или дополнительный пароль / Пароль контроллера",
                                        "Введите основной пароль / Пароль контроллера"}));
    EXPECT_EQ(trace_.Count("10 "), 2u);
    // Stop bits 2 in the last byte; 0x07D0 = 2000 at 563.
    EXPECT_EQ(StoredHex(Target::Controller, 0x17, 0), "80 25 01 00 00 02");
    EXPECT_EQ(StoredHex(Target::Controller, 0x44, 2), "D0 07");
}

TEST_F(ConfigOnSim, ARefusedPasswordWritesNothing) {
    Start(OwnPasswords);
    TConfigValues values = FreshDeviceValues();
    values[kRowUserId] = "NEW-0001";
    values[kRowMeterAddress] = "9";
    // A wrong password, then a cancel: two prompts, after which the write gives up with
    // kDeviceUnauthorized.
    ui_.passwords = {"wrong", std::nullopt};
    try {
        WriteConfiguration(device_, values);
        FAIL() << "the write went through";
    } catch (const TDeviceException& e) {
        EXPECT_EQ(e.code, kDeviceUnauthorized);
        EXPECT_STREQ(e.what(), "Несанкционированный доступ");
    }
    EXPECT_EQ(ui_.prompts.size(), 2u);
    EXPECT_EQ(trace_.Count("10 "), 0u);
    // Both values still hold what the factory state had.
    EXPECT_EQ(StoredHex(Target::Controller, 0x16, 0), FormatHex(Cp1251("KV-00017").data(), 8));
    EXPECT_EQ(StoredHex(Target::Meter, 0x15, 0), "05");
}

TEST_F(ConfigOnSim, ARowThatCannotBeSentStopsTheWriteBeforeTheFirstRequest) {
    struct Case {
        const char* name;
        uint16_t meterType;
        int row;
        const char* value;
        std::string error;  // empty: the write goes through
    };
    const Case cases[] = {
        {"empty parity", 0x0101, kRowGsmParity, "",
         "Строка " + kIndent + "Вид паритета" + kNbsp + kNbsp + kNbsp + " не заполнена"},
        {"period beyond a word", 0x0101, kRowCommandDelay, "70000",
         "Задержка между командами счетчику должна быть в диапазоне 0...65535 мс"},
        {"second extra port of a meter that has one", 0x0101, kRowPort2Baud, "",
         "Строка " + kIndent + "Скорость обмена (бод)" + kNbsp + kNbsp + " не заполнена"},
        {"second extra port of a meter without one", 0x0102, kRowPort2Baud, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start([&](ccsim::DeviceState& s) {
            // Stored low byte first: 0x0102 becomes 02 01.
            s.parameters[{Target::Meter, 0, 0}] = {static_cast<uint8_t>(c.meterType & 0xFF),
                                                   static_cast<uint8_t>(c.meterType >> 8)};
        });
        TConfigValues values = FreshDeviceValues();
        // Changed so that a write that goes through shows up as a "10 16" frame.
        values[kRowUserId] = "CHANGED";  // the first value a write would send
        values[static_cast<size_t>(c.row)] = c.value;
        const std::string error = ErrorOf([&] { WriteConfiguration(device_, values); });
        if (c.error.empty()) {
            // "no error" is what ErrorOf returns here when the write raises nothing.
            EXPECT_EQ(error, "no error");
            EXPECT_GT(trace_.Count("10 16"), 0u);
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(trace_.Count("10 "), 0u);
            // No session frame either: validation fails before any request.
            EXPECT_EQ(trace_.Count("1F "), 0u);
        }
        TearDown();
        trace_.commands.clear();
    }
}

// Each fault is met twice, first by a read and then by a write on a fresh simulator, and both must
// give the same message.
TEST_F(ConfigOnSim, ShortRepliesAndLostLinesStopWithAMessage) {
    struct Case {
        const char* name;
        std::function<void(ccsim::DeviceState&)> tweak;
        const char* faults;
        const char* error;
    };
    const auto shortValue = [](Target t, uint8_t parameter, uint8_t index, std::vector<uint8_t> value) {
        return [=](ccsim::DeviceState& s) { s.parameters[{t, parameter, index}] = value; };
    };
    const Case cases[] = {
        {"interface record of four bytes", shortValue(Target::Controller, 0x17, 0, {0x80, 0x25, 1, 0}), "",
         "Ошибка обмена"},
        {"period of one byte", shortValue(Target::Controller, 0x44, 3, {20}), "", "Ошибка обмена"},
        {"meter address missing", shortValue(Target::Meter, 0x15, 0, {}), "", "Ошибка обмена"},
        {"meter type of one byte", shortValue(Target::Meter, 0, 0, {0x01}), "", "Ошибка обмена"},
        {"line drops after a few frames", {}, "none*9,no-reply*", "Нет связи с электросчетчиком"},
        {"frame cut short", {}, "none*5,short:5", "Нет связи с электросчетчиком"},
        {"corrupted reply", {}, "none*7,bad-crc", "Ошибка CRC в принятом сообщении"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.tweak, c.faults);
        EXPECT_EQ(ErrorOf([&] { ReadConfiguration(device_); }), c.error);
        TearDown();

        // The same device met by a write: refused before anything is written.
        trace_.commands.clear();
        Start(c.tweak, c.faults);
        TConfigValues values = FreshDeviceValues();
        values[kRowMeterUserId] = "CHANGED";
        values[kRowPort1Stop] = "2";
        EXPECT_EQ(ErrorOf([&] { WriteConfiguration(device_, values); }), c.error);
        // Only the meter's address comes after a value that changed (its user identifier).
        EXPECT_EQ(trace_.Count("10 "), c.name == std::string("meter address missing") ? 1u : 0u);
        TearDown();
        trace_.commands.clear();
    }
}

// Writes straight to the simulator with no configuration code involved. Read-only keys give
// kDeviceFunctionUnavailable, wrong sizes give kDeviceArgumentUnavailable, and a one-byte meter
// address is accepted.
TEST_F(ConfigOnSim, TheSimulatorRefusesReadOnlyAndMisSizedValues) {
    Start();
    // SetControllerMode picks the target for each call; 0 means the write raised nothing.
    const auto code = [&](bool controller, uint8_t parameter, uint8_t index, std::vector<uint8_t> value) {
        device_.SetControllerMode(controller);
        try {
            device_.WriteParameter(parameter, index, value.data(), value.size());
        } catch (const TDeviceException& e) {
            return e.code;
        }
        return 0;
    };
    EXPECT_EQ(code(true, 0x11, 0, Cp1251("ДРУГОЙ ТИП")), kDeviceFunctionUnavailable);
    EXPECT_EQ(code(false, 0x12, 0, Cp1251("0000000001")), kDeviceFunctionUnavailable);
    EXPECT_EQ(code(true, 0x13, 0, {0, 0, 0, 1, 1, 22}), kDeviceFunctionUnavailable);
    EXPECT_EQ(code(true, 0x44, 0, std::vector<uint8_t>(16, 0)), kDeviceFunctionUnavailable);
    EXPECT_EQ(code(true, 0x17, 0, {0x80, 0x25, 1, 0, 0}), kDeviceArgumentUnavailable);
    EXPECT_EQ(code(true, 0x44, 1, {0x10}), kDeviceArgumentUnavailable);
    EXPECT_EQ(code(false, 0x16, 0, Cp1251("123")), kDeviceArgumentUnavailable);
    EXPECT_EQ(code(false, 0x15, 0, {1, 2}), kDeviceArgumentUnavailable);
    EXPECT_EQ(code(false, 0x15, 0, {7}), 0);
    // The refused type write left the stored type as the factory value.
    EXPECT_EQ(StoredHex(Target::Controller, 0x11, 0), FormatHex(Cp1251("ТСК-550 GSM     ").data(), 16));
}

}  // namespace
}  // namespace tsk
