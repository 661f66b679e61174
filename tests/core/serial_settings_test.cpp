#include "core/connection/serial_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace tsk {
namespace {

// The RS232 defaults, spelled out here so the tests do not lean on the code under test.
constexpr SerialSettings kRs232{1, 9600, 0, 0, 1, 0, 0, 0};
constexpr SerialSettings kEcho{1, 9600, 0, 0, 1, 0, 0, 1};

SerialSettings With(SerialSettings s, void (*change)(SerialSettings&)) {
    change(s);
    return s;
}

TEST(SerialSettingsTest, ParsesFieldsOverTheDefaults) {
    struct Case {
        const char* text;
        SerialSettings defaults;
        SerialSettings expected;
    };
    const Case cases[] = {
        {"", kRs232, kRs232},
        {"3,19200,even", kRs232, {3, 19200, 2, 0, 1, 0, 0, 0}},
        {"2,,odd", kRs232, {2, 9600, 1, 0, 1, 0, 0, 0}},
        {"x,abc", kRs232, kRs232},  // letters keep the defaults
        {"1,9600,no,supply,2,500,40,1", kRs232, {1, 9600, 0, 1, 2, 500, 40, 1}},
        {",,,hard", kRs232, {1, 9600, 0, 2, 1, 0, 0, 0}},
        {",,,togle", kRs232, {1, 9600, 0, 3, 1, 0, 0, 0}},
        // Unknown words mean none, even where the default was something else.
        {",,EVEN,toggle", {1, 2400, 2, 1, 1, 0, 0, 0}, {1, 2400, 0, 0, 1, 0, 0, 0}},
        {",,parity", {1, 2400, 2, 1, 1, 0, 0, 0}, {1, 2400, 0, 1, 1, 0, 0, 0}},
        // The echo check keeps the defaults' value unless the field is given.
        {"7,9600", kRs232, {7, 9600, 0, 0, 1, 0, 0, 0}},
        {"7,9600", kEcho, {7, 9600, 0, 0, 1, 0, 0, 1}},
        {"7,,,,,,,0", kEcho, {7, 9600, 0, 0, 1, 0, 0, 0}},
        {"7,,,,,,,5", kRs232, {7, 9600, 0, 0, 1, 0, 0, 1}},
        {"100", kRs232, {100, 9600, 0, 0, 1, 0, 0, 0}},
        {"1,100", kRs232, {1, 100, 0, 0, 1, 0, 0, 0}},
        {"1,115200", kRs232, {1, 115200, 0, 0, 1, 0, 0, 0}},
        // Any non-zero echo field means on, also where its low byte is 0.
        {"7,,,,,,,256", kRs232, {7, 9600, 0, 0, 1, 0, 0, 1}},
        {"7,,,,,,,512", kRs232, {7, 9600, 0, 0, 1, 0, 0, 1}},
        // Wider than 32 bits is no number: the field keeps its default instead of wrapping.
        {"1,4294967396", kRs232, kRs232},
        {"1,,,,,4294967296,4294967297,4294967296", kEcho, kEcho},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSerialSettings(c.text, c.defaults), c.expected) << '"' << c.text << '"';
    }
}

TEST(SerialSettingsTest, RejectsValuesOutOfRangeNamingTheField) {
    const std::string base = "Ошибка задания параметров последовательного порта: ";
    struct Case {
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"0", "номер порта вне диапазона 1..255"},
        {"256", "номер порта вне диапазона 1..255"},
        {"263", "номер порта вне диапазона 1..255"},  // not COM7
        {"-249", "номер порта вне диапазона 1..255"},
        {"99999999999999999999", "номер порта вне диапазона 1..255"},
        {"1,99", "скорость вне диапазона 100..115200"},
        {"1,115201", "скорость вне диапазона 100..115200"},
        {"1,-9600", "скорость вне диапазона 100..115200"},
        {"1,,,,0", "число стоповых бит вне диапазона 1..2"},
        {"1,,,,3", "число стоповых бит вне диапазона 1..2"},
        {"1,,,,258", "число стоповых бит вне диапазона 1..2"},  // not 2
        {"1,,,,,-1", "время ожидания ответа вне диапазона 0..4294967295"},
        {"1,,,,,,-5", "межбайтовый интервал вне диапазона 0..4294967295"},
    };
    for (const Case& c : cases) {
        try {
            ParseSerialSettings(c.text, kRs232);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const TError& e) {
            EXPECT_EQ(e.what(), base + c.error) << c.text;
        }
    }
}

TEST(SerialSettingsTest, ComposesOnlyWhatDiffersFromTheDefaults) {
    EXPECT_EQ(ComposeSerialSettings(kRs232, kRs232), "");
    EXPECT_EQ(ComposeSerialSettings({3, 19200, 2, 0, 1, 0, 0, 0}, kRs232), "3,19200,even");
    EXPECT_EQ(ComposeSerialSettings({3, 9600, 0, 0, 1, 0, 0, 1}, kRs232), "3,,,,,,,1");
    EXPECT_EQ(ComposeSerialSettings({1, 9600, 0, 0, 1, 500, 0, 0}, kRs232), ",,,,,500");
    EXPECT_EQ(ComposeSerialSettings({1, 9600, 0, 3, 2, 0, 0, 0}, kRs232), ",,,togle,2");
    EXPECT_EQ(ComposeSerialSettings({1, 9600, 0, 0, 1, 0, 0, 0}, kEcho), ",,,,,,,0");
    EXPECT_EQ(ComposeSerialSettings({1, 2400, 0, 0, 1, 0, 0, 0}, {1, 2400, 2, 1, 1, 0, 0, 0}), ",,no,no");
}

TEST(SerialSettingsTest, ComposedTextReadsBackToTheSameRecord) {
    const SerialSettings records[] = {
        kRs232,
        {3, 19200, 2, 0, 1, 0, 0, 0},
        {255, 115200, 1, 3, 2, 4000000000u, 77, 1},
        {2, 100, 0, 2, 1, 1, 1, 0},
        {1, 9600, 0, 0, 1, 0, 0, 0},
    };
    for (const SerialSettings& defaults : {kRs232, kEcho, SerialSettings{1, 300, 0, 0, 1, 2000, 100, 0}}) {
        for (const SerialSettings& r : records) {
            const std::string text = ComposeSerialSettings(r, defaults);
            EXPECT_EQ(ParseSerialSettings(text, defaults), r) << '"' << text << '"';
        }
    }
}

TEST(SerialTimeoutsTest, FollowsTheBaudRate) {
    struct Case {
        SerialSettings settings;
        int factor;
        uint32_t byteInterval;
        TSerialTimeouts expected;
    };
    const Case cases[] = {
        {kRs232, 4, 8, {32, 1, 2066}},
        {With(kRs232, [](SerialSettings& s) { s.baudRate = 2400; }), 4, 33, {132, 4, 2266}},
        // 800 ms at 100 baud is clamped to 500 before the factor.
        {With(kRs232, [](SerialSettings& s) { s.baudRate = 100; }), 4, 500, {2000, 100, 8400}},
        // Under 1 ms at 115200 baud becomes 1.
        {With(kRs232, [](SerialSettings& s) { s.baudRate = 115200; }), 4, 1, {4, 1, 2005}},
        // Two stop bits make a character 11 bits long.
        {With(kRs232, [](SerialSettings& s) { s.stopBits = 2; }), 4, 9, {36, 1, 2066}},
        // Given times are used as they stand, even beyond the clamp.
        {With(kRs232,
              [](SerialSettings& s) {
                  s.byteInterval = 700;
                  s.answerTimeout = 150;
              }),
         4,
         700,
         {2800, 1, 216}},
        // The power-line modem's defaults.
        {{1, 300, 0, 0, 1, 2000, 100, 0}, 4, 100, {400, 33, 4133}},
        // A factor of 1 still means 4; others multiply as they are.
        {kRs232, 1, 8, {32, 1, 2066}},
        {kRs232, 14, 8, {112, 1, 2066}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByteIntervalMs(c.settings), c.byteInterval) << c.settings.baudRate;
        EXPECT_EQ(ComputeSerialTimeouts(c.settings, c.factor), c.expected) << c.settings.baudRate;
    }
    EXPECT_EQ(RxFifoFactor(), 4);
}

TEST(SerialTimeoutsTest, UnvalidatedRecordDoesNotDivideByZero) {
    const TSerialTimeouts t = ComputeSerialTimeouts(SerialSettings{}, 4);
    EXPECT_EQ(t.intervalMs, 2000u);
    EXPECT_GE(t.totalConstantMs, 2000u);
}

}  // namespace
}  // namespace tsk
