// The device layer's small pieces: error texts, the six-byte date-time, text fitting and the wait guard.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/protocol/device.h"
#include "core/protocol/device_date_time.h"
#include "core/protocol/device_exception.h"
#include "core/protocol/show_warning.h"
#include "core/protocol/text_fit.h"
#include "core/protocol/wait_guard.h"
#include "core/text/cp1251.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

TEST(DeviceException, MessageOfEveryCode) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {0, "ОК"},
        {1, "Функция недоступна"},
        {2, "Параметр недоступен"},
        {3, "Аргумент недоступен"},
        {4, "Несанкционированный доступ"},
        {5, "Блок данных поврежден"},
        {6, "Запрашиваемая операция с EEPROM невыполнима"},
        {7, "Устройство занято"},
        {8, "Ошибка обмена"},
        {9, "Нераспознанная ошибка (9)"},
        {99, "Нераспознанная ошибка (99)"},
        {100, "Ошибка при конфигурировании порта"},
        {101, "Ошибка при открытии порта"},
        {102, "Ошибка при передаче"},
        {103, "Нет связи с прибором"},
        {104, "Ошибка CRC в принятом сообщении"},
        {105, "Нераспознанная ошибка (105)"},
        {255, "Нераспознанная ошибка (255)"},
        {-1, "Нераспознанная ошибка (-1)"},
    };
    for (const Case& c : cases) {
        const TDeviceException e(c.code);
        EXPECT_EQ(e.code, c.code);
        EXPECT_STREQ(e.what(), c.message) << c.code;
    }
    // Caught where general errors are caught.
    try {
        throw TDeviceException(4);
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Несанкционированный доступ");
    }
}

constexpr double kSecond = 1.0 / 86400;
constexpr TDateTime kJan2000 = 36526;  // 2000-01-01 as days since 1899-12-30
constexpr TDateTime kMar7th2009 = 39879;

TDateTime Decode(std::vector<uint8_t> bytes) {
    return DecodeDeviceDateTime(DeviceDateTime::FromBytes(bytes.data()));
}

TEST(DeviceDateTime, DecodeRepairsWhatTheDeviceSends) {
    struct Case {
        std::vector<uint8_t> bytes;  // sec, min, hour, day, month, year - 2000
        TDateTime expected;
    };
    const double t102030 = (10 * 3600 + 20 * 60 + 30) * kSecond;
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, kJan2000},
        {{9, 5, 14, 7, 3, 9}, kMar7th2009 + (14 * 3600 + 5 * 60 + 9) * kSecond},
        {{30, 20, 10, 31, 2, 0}, kJan2000 + t102030},  // 31 February: the date goes, the time stays
        {{0, 0, 24, 7, 3, 9}, kMar7th2009},            // hour 24: the time goes, the date stays
        {{60, 0, 0, 7, 3, 9}, kMar7th2009},            // second 60
        {{0, 60, 0, 7, 3, 9}, kMar7th2009},            // minute 60
        {{0, 0, 24, 1, 13, 9}, kJan2000},              // both impossible
        {{5, 4, 3, 0, 0, 9}, 39814 + (3 * 3600 + 4 * 60 + 5) * kSecond},  // day and month 0: 2009-01-01
        {{0, 0, 0, 29, 2, 8}, 39507},                                     // 2008 is a leap year
        {{0, 0, 0, 29, 2, 100}, kJan2000},                                // 2100 is not
        {{30, 20, 10, 28, 2, 100}, 73109 + t102030},
        {{0, 0, 0, 32, 1, 9}, kJan2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_NEAR(Decode(c.bytes), c.expected, 0.001 * kSecond);
    }
}

TEST(DeviceDateTime, EncodeSplitsALocalTime) {
    const auto bytes = [](TDateTime t) {
        const auto b = EncodeDeviceDateTime(t).Bytes();
        return std::vector<uint8_t>(b.begin(), b.end());
    };
    const double t140509 = (14 * 3600 + 5 * 60 + 9) * kSecond;
    EXPECT_EQ(bytes(kMar7th2009 + t140509), (std::vector<uint8_t>{9, 5, 14, 7, 3, 9}));
    // Milliseconds are dropped, not rounded into the next second.
    EXPECT_EQ(bytes(kMar7th2009 + t140509 + 0.999 * kSecond), (std::vector<uint8_t>{9, 5, 14, 7, 3, 9}));
    EXPECT_EQ(bytes(kJan2000 + 1 - 0.5 * kSecond), (std::vector<uint8_t>{59, 59, 23, 1, 1, 0}));
    EXPECT_EQ(bytes(73109 + 1 + 86399 * kSecond), (std::vector<uint8_t>{59, 59, 23, 1, 3, 100}));

    // The device counts years 2000..2255: anything else would wrap around into a wrong year.
    EXPECT_THROW(EncodeDeviceDateTime(kJan2000 - kSecond), TError);
    EXPECT_THROW(EncodeDeviceDateTime(TDateTimeParts{2256, 1, 1, 0, 0, 0, 0}), TError);
    EXPECT_EQ(EncodeDeviceDateTime(TDateTimeParts{2255, 12, 31, 23, 59, 59, 999}).year, 255);

    // Every second of a day survives the way there and back.
    for (int s = 0; s < 86400; s += 7) {
        const TDateTime t = kMar7th2009 + s * kSecond;
        ASSERT_NEAR(DecodeDeviceDateTime(EncodeDeviceDateTime(t)), t, 0.001 * kSecond) << s;
    }
}

TEST(DeviceDateTime, SplitAndComposeAgree) {
    const TDateTimeParts parts = SplitDateTime(kMar7th2009 + 0.5 + 250 * kSecond / 1000);
    EXPECT_EQ(parts, (TDateTimeParts{2009, 3, 7, 12, 0, 0, 250}));
    EXPECT_EQ(SplitDateTime(0), (TDateTimeParts{1899, 12, 30, 0, 0, 0, 0}));
    for (TDateTime t : {0.0, 1.5, 36526.0, 39879.25, 73109.999, 2958465.0}) {
        EXPECT_NEAR(ComposeDateTime(SplitDateTime(t)), t, 0.001 * kSecond) << t;
    }
}

TEST(FitText, CutsOrPadsToTheWidthInCharacters) {
    struct Case {
        std::string text;
        size_t width;
        std::string expected;
    };
    const Case cases[] = {
        {"12", 8, "12      "},
        {"1234567890", 8, "12345678"},
        {"12345678", 8, "12345678"},
        {"", 3, "   "},
        {"abc", 0, ""},
        {"Пароль", 8, "Пароль  "},
        {"ПарольПароль", 8, "ПарольПа"},
        {"€uro€uro€", 8, "€uro€uro"},  // three UTF-8 bytes, one CP1251 byte
        {"\xFF"
         "1234567890",
         8,
         "\xFF"
         "1234567"},  // a stray byte is one character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitText(c.text, c.width), c.expected) << c.text;
    }
}

TEST(FitText, EveryCharacterIsOneByteInCp1251) {
    // Fitting must agree with the conversion to the wire, malformed input included, so that a password
    // always goes out as exactly eight bytes.
    const std::string inputs[] = {
        "Пароль",
        "\xE0\x80\x80"
        "abcdefgh",  // overlong: three '?'
        "\xE0\xA0"
        "abcdefgh",  // truncated three-byte sequence: one '?'
        "\xED\xA0\x80"
        "abcdefgh",  // surrogate
        "\xF0\x9F\x98\x80"
        "abcdefgh",  // outside CP1251: one '?'
        "\xC3",      // cut in the middle
        "ё\x80Ё",
    };
    for (const std::string& input : inputs) {
        for (size_t width : {1u, 2u, 8u, 20u}) {
            EXPECT_EQ(Utf8ToCp1251(FitText(input, width)).size(), width) << input << " " << width;
        }
    }
    EXPECT_EQ(PasswordBytes("пароль"), "\xEF\xE0\xF0\xEE\xEB\xFC  ");
    EXPECT_EQ(PasswordBytes("1234567890"), "12345678");
}

class TWaitRecorder : public TUserInterface {
   public:
    void BeginWait() override { events.push_back("begin"); }
    void EndWait() override { events.push_back("end"); }
    bool HasWaitWindow() const override { return !events.empty() && events.back() != "end"; }
    void SetWaitText(const std::string& text) override { events.push_back("text " + text); }
    void ShowWarning(const std::string& text) override { events.push_back("warning " + text); }
    std::vector<std::string> events;
};

TEST(DeviceUi, WaitWindowLastsForTheScopeAndTakesTextsOnlyWhileOpen) {
    TWaitRecorder ui;
    SetUserInterface(&ui);
    SetWaitTextIfShown("before");
    try {
        TWait wait;
        SetWaitTextIfShown("inside");
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    SetWaitTextIfShown("after");
    ShowWarning("Нет связи");
    SetUserInterface(nullptr);
    EXPECT_EQ(ui.events, (std::vector<std::string>{"begin", "text inside", "end", "warning Нет связи"}));
}

}  // namespace
}  // namespace tsk
