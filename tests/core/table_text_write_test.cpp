#include "core/pages/table_text_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <set>

#include "core/error.h"
#include "core/pages/table_text_read.h"
#include "core/protocol/device_date_time.h"
#include "core/text/cp1251.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;
using TRows = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

TGridModel MakeGrid(const TRows& rows) {
    size_t cols = 1;
    for (const auto& row : rows) cols = std::max(cols, row.size());
    TGridModel grid(static_cast<int>(cols), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) grid.SetRow(static_cast<int>(r), rows[r]);
    return grid;
}

TRows RowsOf(const TGridModel& grid) {
    TRows rows;
    for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.Row(r));
    return rows;
}

// The lines as the file holds them: CP1251, each ended by CR LF.
std::string FileLines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out += Utf8ToCp1251(line) + "\r\n";
    return out;
}

TEST(TableTextWriteTest, TableLayout) {
    struct TCase {
        const char* what;
        TRows rows;
        std::string text;
    };
    const TCase cases[] = {
        {"two columns",
         {{"N", "Value"}, {"1", "abc"}},
         FileLines({"+--+------+", "|N |Value |", "+--+------+", "|1 |abc   |", "+--+------+", ""})},
        {"empty cells are one blank wide",
         {{"", ""}, {"", ""}},
         FileLines({"+-+-+", "| | |", "+-+-+", "| | |", "+-+-+", ""})},
        // The width counts the blanks around a text, the written cell does not.
        {"blanks around a cell",
         {{"  x", "y "}, {"z", "\t"}},
         FileLines({"+----+---+", "|x   |y  |", "+----+---+", "|z   |   |", "+----+---+", ""})},
        // A character is one byte on disk: the width counts characters, not UTF-8 bytes, and a no-break
        // space is kept (configuration keys stay unique by it).
        {"Cyrillic and a no-break space",
         {{"Ключ\u00A0", "Значение"}, {"Ёж", "1"}},
         FileLines({"+------+---------+", "|Ключ\u00A0 |Значение |", "+------+---------+",
                    "|Ёж    |1        |", "+------+---------+", ""})},
        // Line breaks and "|" inside a cell would break the row apart on reading.
        {"texts that would break the layout",
         {{"a|b", "x\r\ny"}, {"€—№", "日本"}},
         FileLines({"+----+-----+", "|a¦b |x  y |", "+----+-----+", "|€—№ |??   |", "+----+-----+", ""})},
    };
    for (const TCase& c : cases) EXPECT_EQ(FormatGridText(MakeGrid(c.rows)), c.text) << c.what;
}

TEST(TableTextWriteTest, FileHeaderThenEachGivenTable) {
    const TTableFileHeader header{"Конфигурация контроллера",
                                  {"QUVRA|GSM\0\0"s, "0012345678", "77"},
                                  ComposeDateTime({2024, 3, 7, 9, 5, 59})};
    const TGridModel g1 = MakeGrid({{"a"}}), g3 = MakeGrid({{"b", "c"}});
    const std::string text = FormatTableFile(header, g1, nullptr, &g3);
    EXPECT_EQ(text, FileLines({"Конфигурация контроллера", "", "Тип прибора:         QUVRA¦GSM  ",
                               "Зав. номер:          0012345678", "Номер пользователя:  77",
                               "Дата и время записи: 07-03-24 09:05", "", "+--+", "|a |", "+--+", "",
                               "+--+--+", "|b |c |", "+--+--+", ""}));
    // Windows Cyrillic on disk: "Тип" is D2 E8 EF.
    EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4, 3), "\xD2\xE8\xEF");
}

TEST(TableTextWriteTest, WriteReadWriteGivesTheSameBytes) {
    // Three tables of different widths, among them one column only, an empty first cell and keys that
    // differ by a trailing no-break space: each comes back into its own grid, cell for cell.
    const TGridModel grids[] = {
        MakeGrid({{"Параметр", "Значение"},
                  {"Контроллер", ""},
                  {"Адрес\u00A0", "12"},
                  {"Адрес", "Ёлка, ёж"},
                  {"", "без ключа"}}),
        MakeGrid({{"Один"}, {"столбец"}, {""}}),
        MakeGrid({{"Дата и время", "A", "B", "C"}, {"01-02-24 10:11:12", "+", "", "+"}}),
    };
    const TTableFileHeader header{"Архив", {"QUVRA", "12", "3"}, ComposeDateTime({2023, 12, 31, 23, 59, 0})};
    TTempFolder dir;
    const std::string first = dir.File("QCF12.txt"), second = dir.File("again.kzt");
    SaveGridsToText(first, header, grids[0], &grids[1], &grids[2]);

    TGridModel read[3];
    LoadGridsFromText(first, read[0], &read[1], &read[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowsOf(read[i]), RowsOf(grids[i])) << "grid " << i;

    SaveGridsToText(second, header, read[0], &read[1], &read[2]);
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

TEST(TableTextWriteTest, SaveOverwritesAndAFailedSaveKeepsTheOldFile) {
    TTempFolder dir;
    const std::string path = dir.File("QCF.txt");
    WriteBytes(path, "old table");
    const TTableFileHeader header{"T", {}, 0};
    SaveGridsToText(path, header, MakeGrid({{"new"}}));
    EXPECT_EQ(ReadBytes(path), FormatTableFile(header, MakeGrid({{"new"}})));

    // A disk that fills up mid-write, simulated by the file size limit.
    const std::string before = ReadBytes(path);
    const TGridModel big = MakeGrid(TRows(2000, {"строка", "значение"}));
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        SaveGridsToText(path, header, big);
    } catch (const TError&) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"QCF.txt"});

    EXPECT_THROW(SaveGridsToText(dir.File("absent/QCF.txt"), header, big), TError);
    EXPECT_THROW(SaveGridsToText(dir.Path(), header, big), TError);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"QCF.txt"});
}

}  // namespace
}  // namespace tsk
