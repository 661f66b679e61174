// The configuration page without a device: its row table, the texts it shows for device values, the checks
// of edited and written values, and the table it saves and loads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/controller_pages/config_codec.h"
#include "core/controller_pages/config_row_rules.h"
#include "core/controller_pages/config_rows.h"
#include "core/controller_pages/config_table.h"
#include "core/controller_pages/config_write.h"
#include "core/error.h"
#include "core/pages/table_text_read.h"
#include "core/pages/table_text_write.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

const std::string kNbsp = "\u00A0";
const std::string kIndent = kNbsp + kNbsp + kNbsp + kNbsp + kNbsp;

template <typename Fn>
std::string ErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const TError& e) {
        return e.what();
    }
    return "no error";
}

// Every row filled as a plain read of the simulated device shows it.
TConfigValues FilledValues() {
    TConfigValues v;
    v[kRowUserId] = "KV-00017";
    for (const TInterfaceRows& rows : {kMainInterfaceRows, kGsmInterfaceRows, kPort1Rows, kPort2Rows}) {
        v[static_cast<size_t>(rows.type)] = "RS485";
        v[static_cast<size_t>(rows.baud)] = "9600";
        v[static_cast<size_t>(rows.parity)] = "без паритета";
        v[static_cast<size_t>(rows.stop)] = "1";
    }
    v[kRowPollPeriod] = "10000";
    v[kRowAnswerTimeout] = "1000";
    v[kRowCommandDelay] = "20";
    v[kRowMeterUserId] = "00000017";
    v[kRowMeterAddress] = "5";
    return v;
}

TEST(ConfigRows, KeysAreUniqueAndOnlyTheSettingsAreEditable) {
    const auto table = ConfigRowTable();
    std::set<std::string> keys;
    std::vector<int> editable;
    for (int row = 0; row < kConfigRowCount; ++row) {
        keys.insert(table[static_cast<size_t>(row)].caption);
        if (IsConfigRowEditable(row)) editable.push_back(row);
        EXPECT_EQ(FindConfigRow(table[static_cast<size_t>(row)].caption), row);
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kConfigRowCount));
    EXPECT_EQ(editable,
              (std::vector<int>{6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 25, 26, 28, 29, 30, 32, 33, 34}));
    EXPECT_EQ(FirstWritableConfigRow(), kRowUserId);
    // The sub-rows of the second interface differ from the first only by trailing no-break spaces.
    EXPECT_EQ(ConfigCaption(kRowGsmParity), kIndent + "Вид паритета" + kNbsp + kNbsp + kNbsp);
    EXPECT_EQ(ConfigCaption(kRowPort1Stop), kIndent + "Число стоп-бит" + kNbsp);
    EXPECT_TRUE(IsConfigGroupHeader(kRowMeterHeader));
    EXPECT_FALSE(IsConfigGroupHeader(kRowMainBaud));
    EXPECT_FALSE(FindConfigRow("Счетчик"));  // a header's key loses its leading blanks in a table file
}

TEST(ConfigRows, MasksGiveLengthAndDigits) {
    struct Case {
        const char* mask;
        size_t length;
        bool digits;
    };
    for (const Case& c : {Case{"cccc;0; ", 4, false}, Case{"cccccccc;0; ", 8, false},
                          Case{"99999;0; ", 5, true}, Case{"999;0; ", 3, true}}) {
        const auto mask = ParseEditMask(c.mask);
        ASSERT_TRUE(mask) << c.mask;
        EXPECT_EQ(mask->maxLength, c.length) << c.mask;
        EXPECT_EQ(mask->digitsOnly, c.digits) << c.mask;
    }
    EXPECT_FALSE(ParseEditMask(nullptr));
}

TEST(ConfigCodec, InterfaceRecordKeepsItsBytes) {
    const uint8_t bytes[] = {0x80, 0x25, 0x01, 0x5A, 0x02, 0x02};
    const TInterfaceRecord r = TInterfaceRecord::FromBytes(bytes);
    EXPECT_EQ(r.baudRate, 9600);
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.reserved, 0x5A);
    EXPECT_EQ(r.parity, 2);
    EXPECT_EQ(r.stopBits, 2);
    const auto back = r.Bytes();
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), std::vector<uint8_t>(bytes, bytes + 6));

    // What the rows choose replaces baud rate, parity and stop bits; type and the reserved byte stay.
    const TInterfaceRecord applied = TInterfaceChoice{19200, 0, 1}.Applied(r);
    EXPECT_EQ(applied, (TInterfaceRecord{19200, 1, 0x5A, 0, 1}));
}

TEST(ConfigCodec, DeviceValuesAsTheRowsShowThem) {
    EXPECT_EQ(TypeWordText(0x0003), "0003");
    EXPECT_EQ(TypeWordText(0xAB0C), "AB0C");

    using Date = std::array<uint8_t, 6>;
    EXPECT_EQ(ReleaseDateText(Date{0, 0, 9, 15, 3, 21}), "15-03-21");
    EXPECT_EQ(ReleaseDateText(Date{0, 0, 0, 0, 0, 7}), "01-01-07");    // zero day and month count as 1
    EXPECT_EQ(ReleaseDateText(Date{0, 0, 0, 31, 2, 21}), "01-01-00");  // no 31 February

    EXPECT_EQ(VersionText("0512", "A5C3", "A5C3"), "0512 (CRC=A5C3 - верное)");
    EXPECT_EQ(VersionText("0512", "A5C3", "FFFF"), "0512 (CRC=FFFF - неверное)");

    const uint8_t text[] = {0xD2, 0xD1, 0xCA, 0x00, 'x', 'y'};  // "ТСК" in CP1251, then a NUL
    EXPECT_EQ(ReplyText(text, 16), "ТСК");
    EXPECT_EQ(ReplyText(text, 2), "ТС");

    EXPECT_EQ(InterfaceTypeText(4), "Токовая петля");
    EXPECT_EQ(InterfaceTypeText(5), "?");
    EXPECT_EQ(ParityText(2), "четность");
    EXPECT_EQ(ParityText(3), "");
    EXPECT_EQ(StopBitsText(2), "2");
    EXPECT_EQ(StopBitsText(0), "");
}

TEST(ConfigCodec, ControllerModesFollowTheModuleRecord) {
    struct Case {
        std::string id;  // 8 bytes
        uint8_t slots;
        uint8_t services;
        uint8_t moduleType;
        bool lacksCsd;
        const char* text;
    };
    const Case cases[] = {
        {"TSK-GSM ", 0x01, 0x07, 2, true, "ID=\"TSK-GSM\", CFG=(GSM1,SMS,GPRS,ROUTER)"},
        {"TSK-GSM ", 0x03, 0x02, 2, false, "ID=\"TSK-GSM\", CFG=(GSM1+GSM2,CSD,GPRS)"},
        {"        ", 0x02, 0x00, 2, true, "CFG=(GSM2)"},
        {std::string(8, '\0'), 0x00, 0x00, 2, false, "CFG=(CSD)"},
        {"RADIO   ", 0x01, 0x07, 1, false, "ID=\"RADIO\", CFG=()"},  // only a GSM module lists its services
        {"TSK-GSM ", 0x01, 0x07, 0, false, "нет"},
        {"TSK-GSM ", 0x01, 0x07, 9, false, "нет"},  // beyond the known module types
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record(c.id.begin(), c.id.end());
        record.insert(record.end(), {c.slots, c.services, 0, 0, c.moduleType});
        EXPECT_EQ(ControllerModesText(record, c.lacksCsd), c.text) << c.id << " " << int{c.moduleType};
    }
    EXPECT_TRUE(ModemLacksCsd("M95FAR02A08"));
    EXPECT_TRUE(ModemLacksCsd("Quectel UC200T"));
    EXPECT_FALSE(ModemLacksCsd("EC21"));
}

TEST(ConfigCodec, MeterPortsAndTheirTypesFollowTheMeterType) {
    EXPECT_EQ(MeterExtraPort1Index(257), 2);
    EXPECT_EQ(MeterExtraPort1Index(262), 2);
    EXPECT_EQ(MeterExtraPort1Index(258), 0);
    EXPECT_TRUE(MeterHasTwoExtraPorts(262));
    EXPECT_FALSE(MeterHasTwoExtraPorts(513));
    struct Case {
        uint16_t meter;
        uint8_t value;
        const char* text;
    };
    const Case cases[] = {
        {258, 1, "MBUS"}, {258, 2, "Токовая петля"}, {258, 3, "RS485"},
        {258, 0, "нет"},  {513, 2, "RS232"},         {522, 3, "RS485"},
        {522, 7, "нет"},  {523, 2, "MBUS"},          {257, 4, "Токовая петля"},
        {257, 9, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeterInterfaceTypeText(c.meter, c.value), c.text) << c.meter << "/" << int{c.value};
}

TEST(ConfigRowRules, EditedValuesOutsideTheirRangeArePutBack) {
    struct Case {
        int row;
        const char* text;
        const char* putBack;  // nullptr: taken
    };
    const Case cases[] = {
        {kRowMeterAddress, "255", nullptr},
        {kRowMeterAddress, "300", "0"},
        {kRowMeterAddress, "", "0"},
        {kRowPollPeriod, "1000", nullptr},
        {kRowPollPeriod, "999", "10000"},
        {kRowPollPeriod, "65536", "10000"},
        {kRowAnswerTimeout, "65535", nullptr},
        {kRowAnswerTimeout, "12a", "1000"},
        {kRowCommandDelay, "0", nullptr},
        {kRowCommandDelay, "", "20"},
        {kRowUserId, "", nullptr},
        {kRowMainParity, "anything", nullptr},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckEditedValue(c.row, c.text);
        ASSERT_EQ(refusal.has_value(), c.putBack != nullptr) << ConfigCaption(c.row) << " '" << c.text << "'";
        if (refusal) {
            EXPECT_EQ(refusal->putBack, c.putBack);
        }
    }
    EXPECT_EQ(CheckEditedValue(kRowMeterAddress, "300")->message,
              "Сетевой адрес должен быть в диапазоне 0...255");
    EXPECT_EQ(CheckEditedValue(kRowAnswerTimeout, "1")->message,
              "Время ожидания ответа счетчика должно быть в диапазоне 1000...65535 мс");
}

TEST(ConfigRowRules, AWriteNamesTheFirstRowItCannotSendInItsOwnOrder) {
    const TConfigValues filled = FilledValues();
    const TConfigWriteRows rows = ParseWriteRows(filled, true);
    EXPECT_EQ(rows.userId, "KV-00017");
    EXPECT_EQ(rows.main.baudRate, 9600);
    EXPECT_EQ(rows.main.stopBits, 1);
    EXPECT_EQ(rows.pollPeriod, 10000);
    EXPECT_EQ(rows.meterAddress, 5);
    ASSERT_TRUE(rows.port2);

    struct Case {
        int row;
        const char* value;
        std::string error;
    };
    const Case cases[] = {
        {kRowUserId, "", "Строка ID пользователя не заполнена"},
        {kRowMainBaud, "", "Строка " + kIndent + "Скорость обмена (бод) не заполнена"},
        {kRowMainBaud, "57600", "Ошибка в строке: " + kIndent + "Скорость обмена (бод)"},
        {kRowGsmParity, "", "Строка " + kIndent + "Вид паритета" + kNbsp + kNbsp + kNbsp + " не заполнена"},
        {kRowPort1Stop, "3", "Ошибка в строке: " + kIndent + "Число стоп-бит" + kNbsp},
        {kRowPollPeriod, "", "Ошибка в строке: Период опроса счетчиков, мс"},
        {kRowPollPeriod, "1e4", "Ошибка в строке: Период опроса счетчиков, мс"},
        // A table file can bring what the editor would not let through: never sent cut to 16 or 8 bits.
        {kRowPollPeriod, "70000", "Период опроса счетчиков должен быть в диапазоне 1000...65535 мс"},
        {kRowMeterAddress, "300", "Сетевой адрес должен быть в диапазоне 0...255"},
        {kRowMeterAddress, "-1", "Сетевой адрес должен быть в диапазоне 0...255"},
        {kRowMeterUserId, "", "Строка ID пользователя счетчика не заполнена"},
    };
    for (const Case& c : cases) {
        TConfigValues v = filled;
        v[static_cast<size_t>(c.row)] = c.value;
        EXPECT_EQ(ErrorOf([&] { ParseWriteRows(v, true); }), c.error);
    }

    // Rows before the first wrong one do not hide it, and the second extra port counts only when asked for.
    TConfigValues v = filled;
    v[kRowPort2Parity] = "";
    EXPECT_EQ(ErrorOf([&] { ParseWriteRows(v, true); }),
              "Строка " + kIndent + "Вид паритета" + kNbsp + kNbsp + " не заполнена");
    EXPECT_FALSE(ParseWriteRows(v, false).port2);
    // After a read that found no parity for the main interface, the write stops at that row.
    v = filled;
    v[kRowMainParity] = "";
    v[kRowGsmStop] = "";
    EXPECT_EQ(ErrorOf([&] { ParseWriteRows(v, true); }), "Строка " + kIndent + "Вид паритета не заполнена");
}

// What the device gave and the user left alone is sent as it is, whatever the editor's lists and limits;
// the same text entered by the user is refused.
TEST(ConfigRowRules, ValuesAsReadAreNotHeldToTheEditorsLimits) {
    TConfigValues read = FilledValues();
    read[kRowMainBaud] = "57600";
    read[kRowGsmBaud] = "0";
    read[kRowGsmParity] = "";  // a parity the list has no name for
    read[kRowAnswerTimeout] = "500";
    read[kRowUserId] = "";  // eight blanks on the device
    const TConfigWriteRows rows = ParseWriteRows(read, true, &read);
    EXPECT_EQ(rows.main.baudRate, 57600);
    EXPECT_EQ(rows.gsm.baudRate, 0);
    EXPECT_FALSE(rows.gsm.parity);  // the device keeps its own
    EXPECT_EQ(rows.answerTimeout, 500);
    EXPECT_EQ(rows.userId, "        ");

    TConfigValues edited = read;
    edited[kRowAnswerTimeout] = "600";
    EXPECT_EQ(ErrorOf([&] { ParseWriteRows(edited, true, &read); }),
              "Время ожидания ответа счетчика должно быть в диапазоне 1000...65535 мс");
    EXPECT_EQ(ErrorOf([&] { ParseWriteRows(read, true); }), "Строка ID пользователя не заполнена");
}

TEST(ConfigRowRules, UserIdentifiersAreSentAsEightCp1251Characters) {
    TConfigValues v = FilledValues();
    v[kRowUserId] = "Цех 7";
    v[kRowMeterUserId] = "1234567890";
    const TConfigWriteRows rows = ParseWriteRows(v, false);
    EXPECT_EQ(rows.userId, "\xD6\xE5\xF5 7   ");
    EXPECT_EQ(rows.meterUserId, "12345678");
}

TEST(ConfigTable, SavedTableLoadsBackWithEveryKeyItsOwn) {
    test::TTempFolder dir;
    TConfigValues values = FilledValues();
    values[kRowControllerId] = "0003";
    values[kRowGsmParity] = "четность";  // the only row that differs from its namesakes
    values[kRowModes] = "ID=\"TSK-GSM\", CFG=(GSM1,SMS)";

    const TGridModel grid = ConfigGrid(values, 600);
    ASSERT_EQ(grid.RowCount(), kConfigRowCount + 1);
    EXPECT_EQ(grid.Row(0), (std::vector<std::string>{"Параметр", "Значение"}));
    EXPECT_EQ(grid.Row(1 + kRowGsmParity)[0], ConfigCaption(kRowGsmParity));
    EXPECT_EQ(grid.ColWidth(0), 300);
    EXPECT_EQ(grid.ColWidth(1), 300);

    const std::string path = dir.File("QCF12345678.txt");
    SaveGridsToText(path, {"Конфигурация контроллера", {"ТСК", "1", "2"}, 0}, grid);
    // The no-break spaces reach the file as CP1251 0xA0 and keep the keys apart.
    EXPECT_NE(test::ReadBytes(path).find(
                  "|\xA0\xA0\xA0\xA0\xA0\xC2\xE8\xE4 \xEF\xE0\xF0\xE8\xF2\xE5\xF2\xE0\xA0\xA0\xA0 "),
              std::string::npos);
    TGridModel loaded;
    LoadGridsFromText(path, loaded);
    EXPECT_EQ(ConfigValuesFromGrid(loaded), values);
}

TEST(ConfigTable, ForeignTablesAreRefused) {
    TGridModel three(3, 4);
    three.SetRow(1, {"ID пользователя", "1", "2"});
    EXPECT_EQ(ErrorOf([&] { ConfigValuesFromGrid(three); }), kNotConfigTableText);
    // Two columns, but no row of this page: another page's table.
    TGridModel other(2, 3);
    other.SetRow(0, {"Параметр", "Значение"});
    other.SetRow(1, {"Точка доступа", "internet"});
    EXPECT_EQ(ErrorOf([&] { ConfigValuesFromGrid(other); }), kNotConfigTableText);
    EXPECT_EQ(ErrorOf([&] { ConfigValuesFromGrid(TGridModel()); }), kNotConfigTableText);

    // Unknown keys are skipped; the known ones are trimmed.
    other.SetRow(2, {" Сетевой адрес счетчика ", " 17 "});
    const TConfigValues values = ConfigValuesFromGrid(other);
    EXPECT_EQ(values[kRowMeterAddress], "17");
    EXPECT_EQ(values[kRowUserId], "");
}

}  // namespace
}  // namespace tsk
