// Archive entries as the controller sends them, decoded into the event columns of each archive, the time
// texts they show, the detail texts a right click explains, and the index each entry is asked for.
#include "core/controller_pages/archive_record.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_table.h"

namespace tsk {
namespace {

using Bytes = std::array<uint8_t, kArchiveRecordSize>;

// An entry with its time at sec, min, hour, day, month, year - 2000 and the flags little-endian.
Bytes Entry(std::array<uint8_t, 6> time, uint16_t flags, uint8_t detail = 0, uint8_t byte9 = 0) {
    // Fills the first ten bytes in the order the controller sends them: the six time bytes seconds
    // first, the flags low byte then high byte (0x0400 gives 0x00, 0x04), then detail and byte9,
    // which the round-trip test reads back as record.read.
    return {time[0],
            time[1],
            time[2],
            time[3],
            time[4],
            time[5],
            static_cast<uint8_t>(flags & 0xFF),
            static_cast<uint8_t>(flags >> 8),
            detail,
            byte9};
}

// Stored seconds first (5 s, 4 min, 12 h, day 14, month 5, year 24) but shown as day-month-year
// then hours:minutes:seconds.
constexpr std::array<uint8_t, 6> kNoon = {5, 4, 12, 14, 5, 24};  // 14-05-24 12:04:05

struct RowCase {
    const char* what;
    Bytes bytes;
    const char* time;   // the date column
    const char* marks;  // one character per event column: '+' marked, '.' not
};

// The table row an entry becomes: its time, then "+" or "." per column.
std::pair<std::string, std::string> RowOf(const Bytes& bytes, const TArchiveKind& kind, int row) {
    // Every other row stays a fresh initial record. The entry goes to index row - 1 because table
    // row 0 holds the captions and row r shows record r - 1.
    ArchiveRecords records = InitialArchiveRecords();
    records[static_cast<size_t>(row - 1)] = ArchiveRecord::FromBytes(bytes);
    const TGridModel table = ArchiveTable(records, kind);
    std::string marks;
    // Column 0 is the time. Each later cell must be "+" or a single space, mapped to '+' or '.' so
    // a whole row compares as one string.
    for (int c = 1; c < table.ColCount(); ++c) {
        const std::string& cell = table.Cell(row, c);
        EXPECT_TRUE(cell == "+" || cell == " ") << cell;
        marks += cell == "+" ? '+' : '.';
    }
    return {table.Cell(row, 0), marks};
}

// Each case is placed alone at rows 1, 17 and kArchiveRecordCount, so a decode that depended on
// the position would fail at one of them.
void CheckRows(const TArchiveKind& kind, const std::vector<RowCase>& cases) {
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The newest row, the oldest row and one between decode alike.
        for (int row : {1, 17, kArchiveRecordCount}) {
            SCOPED_TRACE(row);
            const auto [time, marks] = RowOf(c.bytes, kind, row);
            EXPECT_EQ(time, c.time);
            EXPECT_EQ(marks, c.marks);
        }
    }
}

// The error archive's column masks are 0x0002, 0x0010 and 0x0400 to 0x8000, together 0xFC12. Its
// complement 0x03ED marks nothing. The detail byte 0xFF shows that detail bits never produce a
// mark.
TEST(ArchiveColumns, EveryEventBitOfTheErrorArchiveMarksItsColumnOnly) {
    const TArchiveKind& kind = ErrorArchive();
    ASSERT_EQ(kind.columns.size(), 8u);
    EXPECT_EQ(kind.parameter, 0x0F);
    CheckRows(kind,
              {
                  {"clock failure", Entry(kNoon, 0x0002), "14-05-24 12:04:05", "+......."},
                  {"restart", Entry(kNoon, 0x0010, 0x14), "14-05-24 12:04:05", ".+......"},
                  {"EEPROM 0", Entry(kNoon, 0x0400), "14-05-24 12:04:05", "..+....."},
                  {"EEPROM 1", Entry(kNoon, 0x0800), "14-05-24 12:04:05", "...+...."},
                  {"EEPROM 2", Entry(kNoon, 0x1000), "14-05-24 12:04:05", "....+..."},
                  {"EEPROM 3-4", Entry(kNoon, 0x2000), "14-05-24 12:04:05", ".....+.."},
                  {"ROM", Entry(kNoon, 0x4000), "14-05-24 12:04:05", "......+."},
                  {"RAM", Entry(kNoon, 0x8000), "14-05-24 12:04:05", ".......+"},
                  {"bits without a column", Entry(kNoon, 0x03ED, 0xFF), "14-05-24 12:04:05", "........"},
                  {"every bit", Entry(kNoon, 0xFFFF), "14-05-24 12:04:05", "++++++++"},
              });
}

// Here the masks are 0x0008, 0x0080, 0x0200, 0x0400, 0x4000 and 0x8000, together 0xC688, whose
// complement is 0x3977. In 0x0090 only the 0x0080 part has a column.
TEST(ArchiveColumns, EveryEventBitOfTheExternalActionArchiveMarksItsColumnOnly) {
    const TArchiveKind& kind = ExternalActionArchive();
    ASSERT_EQ(kind.columns.size(), 6u);
    EXPECT_EQ(kind.parameter, 0x10);
    CheckRows(kind, {
                        {"clock set", Entry(kNoon, 0x0008), "14-05-24 12:04:05", "+....."},
                        {"constants", Entry(kNoon, 0x0080, 0x3F), "14-05-24 12:04:05", ".+...."},
                        {"relays", Entry(kNoon, 0x0200, 0x0F), "14-05-24 12:04:05", "..+..."},
                        {"password", Entry(kNoon, 0x0400), "14-05-24 12:04:05", "...+.."},
                        {"administration", Entry(kNoon, 0x4000, 0x30), "14-05-24 12:04:05", "....+."},
                        {"password scanning", Entry(kNoon, 0x8000), "14-05-24 12:04:05", ".....+"},
                        // 0x0010 is the restart of the error archive: no column here.
                        {"0x0090", Entry(kNoon, 0x0090), "14-05-24 12:04:05", ".+...."},
                        {"bits without a column", Entry(kNoon, 0x3977), "14-05-24 12:04:05", "......"},
                        {"every bit", Entry(kNoon, 0xFFFF), "14-05-24 12:04:05", "++++++"},
                    });
}

// A date the calendar rejects shows as 01-01-00 but keeps a valid clock time. A time out of range
// shows 00:00:00 and keeps a valid date. Leap years follow the year byte: 24 allows 29 February,
// 23 does not. Year 255 prints as 55. Marks are decoded whatever the time holds.
TEST(ArchiveColumns, TimesOfClearedAndImpossibleEntries) {
    const std::vector<RowCase> cases = {
        {"cleared entry", Entry({0, 0, 0, 0, 0, 0}, 0), "01-01-00 00:00:00", "........"},
        {"day and month 0 count as 1", Entry({9, 8, 7, 0, 0, 24}, 0x0002), "01-01-24 07:08:09", "+......."},
        {"31 February", Entry({9, 8, 7, 31, 2, 24}, 0), "01-01-00 07:08:09", "........"},
        {"29 February of a leap year", Entry({0, 0, 0, 29, 2, 24}, 0), "29-02-24 00:00:00", "........"},
        {"29 February of another year", Entry({0, 0, 0, 29, 2, 23}, 0), "01-01-00 00:00:00", "........"},
        {"month 13", Entry({1, 2, 3, 1, 13, 24}, 0), "01-01-00 03:02:01", "........"},
        {"hour 24", Entry({1, 2, 24, 14, 5, 24}, 0), "14-05-24 00:00:00", "........"},
        {"second 60", Entry({60, 2, 3, 14, 5, 24}, 0), "14-05-24 00:00:00", "........"},
        {"all bytes 0xFF", Entry({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFF, 0xFF),
         "01-01-00 00:00:00", "++++++++"},
        {"the last year the clock counts", Entry({59, 59, 23, 31, 12, 255}, 0), "31-12-55 23:59:59",
         "........"},
    };
    CheckRows(ErrorArchive(), cases);
}

// 0xA55A arrives as the bytes 0x5A, 0xA5 and must come back whole. Bytes() must rebuild the same
// array, byte9 included.
TEST(ArchiveRecord, BytesRoundTripAndFreshPagesShowTheFirstOfJanuary2001) {
    const Bytes bytes = Entry(kNoon, 0xA55A, 0x3C, 0x7E);
    const ArchiveRecord record = ArchiveRecord::FromBytes(bytes);
    EXPECT_EQ(record.events, 0xA55A);
    EXPECT_EQ(record.detail, 0x3C);
    EXPECT_EQ(record.read, 0x7E);
    EXPECT_EQ(record.Bytes(), bytes);

    // The initial records show year 01, unlike an all-zero cleared entry, which shows 01-01-00.
    for (const ArchiveRecord& initial : InitialArchiveRecords()) {
        EXPECT_EQ(FormatArchiveTime(initial), "01-01-01 00:00:00");
        EXPECT_EQ(initial.events, 0);
    }
}

// The index asked for is the entry number negated in a byte: 1 gives 0xFF, 32 gives 0xE0, and 0
// stays 0x00.
TEST(ArchiveRecord, EntriesAreAskedForByTheirNegativeIndex) {
    EXPECT_EQ(ArchiveEntryIndex(0), 0x00);
    EXPECT_EQ(ArchiveEntryIndex(1), 0xFF);
    EXPECT_EQ(ArchiveEntryIndex(2), 0xFE);
    EXPECT_EQ(ArchiveEntryIndex(32), 0xE0);
}

// One right click: the record's flags and detail, the column clicked, and the text expected after
// the time line, or nullopt when DetailOf returns nothing.
struct DetailCase {
    const char* what;
    const TArchiveKind* kind;
    size_t column;  // 0-based event column
    uint16_t flags;
    uint8_t detail;
    std::optional<std::string> text;  // after the time line
};

// Set detail bits give their lines from the lowest bit up, so 0x30 lists bit 4's line before bit
// 5's. There is no detail when the column's event is not in the record, when no detail bit is set,
// when the column has no texts, or when every set bit lacks a text (0x40 for constants, 0x01 for a
// restart).
TEST(TArchiveDetail, RightClickTextsFollowTheSetDetailBitsFromTheLowest) {
    const TArchiveKind* errors = &ErrorArchive();
    const TArchiveKind* actions = &ExternalActionArchive();
    const std::vector<DetailCase> cases = {
        {"two archives cleared", actions, 4, 0x4000, 0x30,
         "\nОбнулен архив ошибок\nОбнулен архив корректировок"},
        {"configuration and seal", actions, 4, 0x4000, 0x84,
         "\nИзменена конфигурация\nУстановлена электронная пломба"},
        {"a bit without text only", actions, 1, 0x0080, 0x40, std::nullopt},
        {"every constant", actions, 1, 0x0080, 0xFF,
         "\nИзменен тип прибора\nИзменен заводской номер\nИзменена дата выпуска\nИзменен сетевой адрес"
         "\nИзменен номер пользователя\nИзменены параметры порта"},
        // The relay texts have no line break of their own: each still gets a line.
        {"relay states and names", actions, 2, 0x0200, 0x03, "Состояния реле\nНазвания реле"},
        {"sensor hysteresis", actions, 2, 0x0200, 0x08, "Гистерезис датчиков"},
        {"the event is not in the record", actions, 4, 0x0080, 0x30, std::nullopt},
        {"no detail bits", actions, 4, 0x4000, 0x00, std::nullopt},
        {"a column without texts", actions, 3, 0x0400, 0xFF, std::nullopt},
        {"restart by RTC and watchdog", errors, 1, 0x0010, 0x14, "\nПерезапуск RTC\nПерезапуск от watchdog"},
        {"restart, a bit without text", errors, 1, 0x0010, 0x01, std::nullopt},
        {"clock failure", errors, 0, 0x0002, 0xFF, std::nullopt},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every record is at kNoon, so every text starts with "14-05-24 12:04:05" and a line
        // break.
        const ArchiveRecord record = ArchiveRecord::FromBytes(Entry(kNoon, c.flags, c.detail));
        const EventColumn& column = c.kind->columns[c.column];
        const auto detail = DetailOf(record, column);
        // Checking presence first keeps the dereferences below from touching an empty optional.
        ASSERT_EQ(detail.has_value(), c.text.has_value());
        if (!detail) continue;
        EXPECT_EQ(detail->caption, "Уточнение для '" + std::string(column.caption) + "'");
        EXPECT_EQ(detail->text, "14-05-24 12:04:05\n" + *c.text);
    }
    // Pins one caption literally, since the loop builds the expected caption from the same
    // column.caption that DetailOf is given.
    EXPECT_EQ(DetailOf(ArchiveRecord::FromBytes(Entry(kNoon, 0x4000, 0x30)), actions->columns[4])->caption,
              "Уточнение для 'Изм. админ.'");
}

}  // namespace
}  // namespace tsk
