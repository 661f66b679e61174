// An archive as the table its file and printout hold, read back from a real table file, and the tables that
// are not this archive's refused with a message.
#include "core/controller_pages/archive_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_record.h"
#include "core/error.h"
#include "core/pages/table_text_read.h"
#include "core/pages/table_text_write.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::TTempFolder;

// A varied archive: every entry at its own time, the flags walking through all bits, some entries cleared.
ArchiveRecords VariedRecords() {
    // Index i with i % 7 == 6 (6, 13, 20, ...) stays all zero. Days run 28 down to 1, so every
    // date is valid in any month. The events walk one bit per index, plus 0x8000 on every third.
    // For example, i = 3 gives 0x8008, and detail is i.
    ArchiveRecords records{};
    for (int i = 0; i < kArchiveRecordCount; ++i) {
        ArchiveRecord& r = records[static_cast<size_t>(i)];
        if (i % 7 == 6) continue;  // cleared
        r.time.seconds = static_cast<uint8_t>(59 - i);
        r.time.minutes = static_cast<uint8_t>(i);
        r.time.hours = static_cast<uint8_t>(23 - i % 24);
        r.time.day = static_cast<uint8_t>(28 - i % 28);
        r.time.month = static_cast<uint8_t>(1 + i % 12);
        r.time.year = static_cast<uint8_t>(24 - i / 12);
        r.events = static_cast<uint16_t>((1u << (i % 16)) | (i % 3 == 0 ? 0x8000 : 0));
        r.detail = static_cast<uint8_t>(i);
        r.read = 1;
    }
    return records;
}

// Saves the grid through SaveGridsToText under a header carrying the title, then loads it into a
// fresh grid. Every call rewrites the same archive.txt.
TGridModel ThroughFile(const TGridModel& table, const TTempFolder& folder, const std::string& title) {
    const std::string path = folder.File("archive.txt");
    SaveGridsToText(path, TTableFileHeader{title, {"QUVRA", "0012345678", "1"}, 45000.5}, table);
    TGridModel loaded;
    LoadGridsFromText(path, loaded);
    return loaded;
}

TEST(ArchiveTable, TitlesAndMarksOfEachRecord) {
    ArchiveRecords records = InitialArchiveRecords();
    // The two event columns 0x0002 and 0x0010 both get "+". Time {1,2,3,4,5,24} fills seconds to
    // year and shows "04-05-24 03:02:01".
    records[0].events = 0x0012;  // clock failure and restart
    records[0].time = {1, 2, 3, 4, 5, 24};
    records[32].events = 0x8000;
    const TGridModel table = ArchiveTable(records, ErrorArchive());
    // The date column plus the eight event columns. The rows are the captions plus one per record,
    // with records[32] in row 33.
    ASSERT_EQ(table.ColCount(), 9);
    ASSERT_EQ(table.RowCount(), 34);
    EXPECT_EQ(table.Row(0), (std::vector<std::string>{"Дата и время", "Сбой часов", "Перезапуск",
                                                      "Ошибка EEPROM 0", "Ошибка EEPROM 1", "Ошибка EEPROM 2",
                                                      "Ошибка EEPROM 3-4", "Ошибка ПЗУ", "Ошибка ОЗУ"}));
    EXPECT_EQ(table.Row(1),
              (std::vector<std::string>{"04-05-24 03:02:01", "+", "+", " ", " ", " ", " ", " ", " "}));
    EXPECT_EQ(table.Row(2),
              (std::vector<std::string>{"01-01-01 00:00:00", " ", " ", " ", " ", " ", " ", " ", " "}));
    EXPECT_EQ(table.Row(33),
              (std::vector<std::string>{"01-01-01 00:00:00", " ", " ", " ", " ", " ", " ", " ", "+"}));

    // The same records under the external-action columns. Here 0x8000 is password scanning, again
    // the last column.
    const TGridModel actions = ArchiveTable(records, ExternalActionArchive());
    EXPECT_EQ(actions.Row(0),
              (std::vector<std::string>{"Дата и время", "Уст. врем.", "Изм. констант", "Изм. реле",
                                        "Изм. пароля", "Изм. админ.", "Сканирование пароля"}));
    EXPECT_EQ(actions.Row(33), (std::vector<std::string>{"01-01-01 00:00:00", " ", " ", " ", " ", " ", "+"}));
}

TEST(ArchiveTable, AnArchiveComesBackFromItsTableFile) {
    const TTempFolder folder;
    for (const TArchiveKind* kind : {&ErrorArchive(), &ExternalActionArchive()}) {
        SCOPED_TRACE(kind->title);
        const ArchiveRecords records = VariedRecords();
        const TGridModel table = ArchiveTable(records, *kind);
        const ArchiveRecords loaded = ArchiveRecordsFromTable(ThroughFile(table, folder, kind->title), *kind);

        for (int i = 0; i < kArchiveRecordCount; ++i) {
            SCOPED_TRACE(i);
            const ArchiveRecord& was = records[static_cast<size_t>(i)];
            const ArchiveRecord& now = loaded[static_cast<size_t>(i)];
            EXPECT_EQ(FormatArchiveTime(now), FormatArchiveTime(was));
            // The events of the columns come back; bits without a column and the detail bits are not saved.
            uint16_t shown = 0;
            // Only bits under one of this kind's columns survive the file. For i = 3 (0x8008), the
            // error archive keeps 0x8000 and the action archive keeps both bits.
            for (const EventColumn& column : kind->columns) shown |= was.events & column.mask;
            EXPECT_EQ(now.events, shown);
            EXPECT_EQ(now.detail, 0);
        }
        // A grid never written to a file keeps its blanks; it reads the same.
        EXPECT_EQ(ArchiveRecordsFromTable(table, *kind), loaded);
        // Rendering the loaded records again gives the original row, so nothing shown is lost.
        EXPECT_EQ(ArchiveTable(loaded, *kind).Row(5), table.Row(5));
    }
}

// Whole-table mismatches (other captions, too few rows, an empty grid) give the "does not contain"
// message. Bad cells name the grid row, counting the caption row as 0, and the rejected text.
TEST(ArchiveTable, TablesOfOtherPagesAndDamagedTablesAreRefusedWithAMessage) {
    const ArchiveRecords records = VariedRecords();
    const TGridModel errors = ArchiveTable(records, ErrorArchive());

    struct Case {
        const char* what;
        TGridModel table;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"the other archive", ArchiveTable(records, ExternalActionArchive()),
                     "Файл не содержит таблицу «Архив ошибок»"});
    TGridModel config(3, 5);
    config.SetRow(0, {"Параметр", "Значение", "Примечание"});
    cases.push_back({"a configuration table", config, "Файл не содержит таблицу «Архив ошибок»"});
    TGridModel cut = errors;
    // Fewer than the 34 rows an archive table has.
    cut.SetRowCount(20);
    cases.push_back({"rows missing", cut, "Файл не содержит таблицу «Архив ошибок»"});
    TGridModel renamed = errors;
    renamed.SetCell(0, 3, "Ошибка EEPROM 9");
    cases.push_back({"a caption changed", renamed, "Файл не содержит таблицу «Архив ошибок»"});
    TGridModel badDate = errors;
    badDate.SetCell(4, 0, "31-02-24 10:00:00");
    cases.push_back({"an impossible date", badDate,
                     "Таблица «Архив ошибок», строка 4: неверное значение «31-02-24 10:00:00»"});
    TGridModel badShape = errors;
    // The date is real, but single-digit day and month lack the two-digit shape the reader needs.
    badShape.SetCell(7, 0, "1-1-24 10:00:00");
    cases.push_back({"a date of another shape", badShape,
                     "Таблица «Архив ошибок», строка 7: неверное значение «1-1-24 10:00:00»"});
    TGridModel badMark = errors;
    // A mark cell other than "+" or the blank is refused.
    badMark.SetCell(33, 8, "x");
    cases.push_back(
        {"a mark other than +", badMark, "Таблица «Архив ошибок», строка 33: неверное значение «x»"});
    cases.push_back({"one empty cell, as a file without a table loads", TGridModel(),
                     "Файл не содержит таблицу «Архив ошибок»"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must throw TError. Returning normally counts as a failure.
        try {
            ArchiveRecordsFromTable(c.table, ErrorArchive());
            ADD_FAILURE() << "accepted";
        } catch (const TError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ArchiveTable, PrintedTableIsAsWideAsTheGridWithTheRestSharedEvenly) {
    // The quotient goes to each part and the remainder one apiece to the first parts: 10 / 3 is 3
    // remainder 1, so {4, 3, 3}. A negative total gives zeros, and no parts gives an empty vector.
    EXPECT_EQ(SplitWidth(10, 3), (std::vector<int>{4, 3, 3}));
    EXPECT_EQ(SplitWidth(9, 3), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(SplitWidth(-4, 2), (std::vector<int>{0, 0}));
    EXPECT_TRUE(SplitWidth(10, 0).empty());

    TGridModel table = ArchiveTable(InitialArchiveRecords(), ErrorArchive());
    // The table takes the full 500 and the date column ends up 160. The remaining 340 split over
    // eight columns is 42 remainder 4, so four columns of 43 and four of 42.
    SetArchiveTableWidths(table, 500, 120);
    EXPECT_EQ(table.Width(), 500);
    std::vector<int> widths;
    for (int c = 0; c < table.ColCount(); ++c) widths.push_back(table.ColWidth(c));
    EXPECT_EQ(widths, (std::vector<int>{160, 43, 43, 43, 43, 42, 42, 42, 42}));

    // A grid narrower than its date column leaves nothing for the events rather than negative widths.
    SetArchiveTableWidths(table, 100, 120);
    // 100 - 160 is negative, so SplitWidth gives each event column 0 while the date column keeps
    // 160.
    EXPECT_EQ(table.ColWidth(0), 160);
    EXPECT_EQ(table.ColWidth(8), 0);
}

}  // namespace
}  // namespace tsk
