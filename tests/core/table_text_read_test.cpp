#include "core/pages/table_text_read.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "core/pages/table_text_write.h"
#include "core/protocol/device_date_time.h"
#include "core/text/cp1251.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::TTempFolder;
using test::WriteBytes;
using TRows = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

TRows RowsOf(const TGridModel& grid) {
    TRows rows;
    for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.Row(r));
    return rows;
}

std::string FileLines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out += Utf8ToCp1251(line) + "\r\n";
    return out;
}

// A saved configuration as earlier versions wrote it, header and all, with two tables.
const std::string kTwoTables = FileLines({
    "Конфигурация контроллера",
    "",
    "Тип прибора:         QUVRA",
    "Зав. номер:          0012345678",
    "Номер пользователя:  1",
    "Дата и время записи: 07-03-24 09:05",
    "",
    "+---------+---------+",
    "|Параметр |Значение |",
    "+---------+---------+",
    "|Скорость |9600     |",
    "+---------+---------+",
    "|Адрес\u00A0   |         |",
    "+---------+---------+",
    "",
    "+-----+--+--+",
    "|Дата |A |B |",
    "+-----+--+--+",
    "|1    |+ |  |",
    "+-----+--+--+",
    "",
});

class TableTextReadTest : public ::testing::Test {
   protected:
    std::string Write(const std::string& bytes) {
        WriteBytes(m_dir.File("t.txt"), bytes);
        return m_dir.File("t.txt");
    }
    TTempFolder m_dir;
};

TEST_F(TableTextReadTest, HeaderSkippedAndEachTableIntoItsGrid) {
    TGridModel g1, g2, g3(5, 5);
    g3.SetCell(0, 0, "old");
    LoadGridsFromText(Write(kTwoTables), g1, &g2, &g3);
    EXPECT_EQ(RowsOf(g1), (TRows{{"Параметр", "Значение"}, {"Скорость", "9600"}, {"Адрес\u00A0", ""}}));
    EXPECT_EQ(RowsOf(g2), (TRows{{"Дата", "A", "B"}, {"1", "+", ""}}));
    EXPECT_EQ(RowsOf(g3), (TRows{{""}}));  // no table left for it

    // Written again, the grids give the file they came from.
    const TTableFileHeader header{
        "Конфигурация контроллера", {"QUVRA", "0012345678", "1"}, ComposeDateTime({2024, 3, 7, 9, 5, 0})};
    EXPECT_EQ(FormatTableFile(header, g1, &g2), kTwoTables);

    // A page that asks for one grid takes the first table.
    TGridModel only(3, 9);
    LoadGridsFromText(Write(kTwoTables), only);
    EXPECT_EQ(RowsOf(only), RowsOf(g1));
}

TEST_F(TableTextReadTest, WhereATableEnds) {
    struct TCase {
        const char* what;
        std::string file;
        TRows g1, g2;
    };
    const TCase cases[] = {
        // The mismatching row is dropped, the rest of the file goes to the next grid.
        {"a row with another cell count",
         FileLines({"+--+--+", "|a |b |", "+--+--+", "|c |d |", "+--+--+", "|e |f |g |", "+--+--+--+",
                    "|h |i |j |", "+--+--+--+", ""}),
         {{"a", "b"}, {"c", "d"}},
         {{"h", "i", "j"}}},
        {"a table of one column",
         FileLines({"+--+", "|a |", "+--+", "|b |", "+--+", "", "+--+--+", "|c |d |", "+--+--+", ""}),
         {{"a"}, {"b"}},
         {{"c", "d"}}},
        // Rows, not borders: a "+--" inside a cell and empty cells on the left keep their places.
        {"cells that look like layout",
         FileLines({"+-----+---+", "|+--  |1  |", "+-----+---+", "|     |2  |", "+-----+---+", ""}),
         {{"+--", "1"}, {"", "2"}},
         {{""}}},
        // Text outside the separators is not a cell; a table may lack its empty line before the next one.
        {"text outside the separators",
         FileLines({"+--+--+", "x|a |b |y", "+--+--+", "|c |", "+--+", ""}),
         {{"a", "b"}},
         {{""}}},
        // Line ends of other systems, and NUL bytes that earlier versions wrote with the device's texts.
        {"LF line ends and NUL bytes in the header",
         "Тип прибора:   \0\0\n+--+\n|\xC0 |\n+--+\n"s,
         {{"А"}},
         {{""}}},
    };
    for (const TCase& c : cases) {
        TGridModel g1, g2;
        LoadGridsFromText(Write(c.file), g1, &g2);
        EXPECT_EQ(RowsOf(g1), c.g1) << c.what;
        EXPECT_EQ(RowsOf(g2), c.g2) << c.what;
    }
}

TEST_F(TableTextReadTest, DamagedFilesRaiseAndLeaveTheGridsAlone) {
    const std::string lastBorder = "+-----+--+--+\r\n\r\n";
    const std::string whole = kTwoTables;
    ASSERT_EQ(whole.substr(whole.size() - lastBorder.size()), lastBorder);
    const size_t lastRowEnd = whole.size() - lastBorder.size();

    struct TCase {
        const char* what;
        std::string file;
    };
    const TCase cases[] = {
        {"empty", ""},
        {"cut in the header", whole.substr(0, 40)},
        {"cut inside the last row", whole.substr(0, lastRowEnd - 5)},
        {"cut after the last row", whole.substr(0, lastRowEnd)},
        {"no table at all", FileLines({"just", "text"})},
        {"binary",
         "\x7F"
         "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0|\x01\0\0\0\xE0\x10\0\0"s},
        {"line too long", FileLines({std::string(70000, '|'), "+--+", ""})},
    };
    for (const TCase& c : cases) {
        TGridModel g1(2, 2), g2(3, 1);
        g1.SetCell(1, 1, "kept");
        try {
            LoadGridsFromText(Write(c.file), g1, &g2);
            ADD_FAILURE() << "no error: " << c.what;
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Файл " + m_dir.File("t.txt") + " не является таблицей или поврежден")
                << c.what;
        }
        EXPECT_EQ(RowsOf(g1), (TRows{{"", ""}, {"", "kept"}})) << c.what;
        EXPECT_EQ(g2.ColCount(), 3) << c.what;
    }

    // Cut inside the last border: every row is whole, so the tables load.
    TGridModel g1, g2;
    LoadGridsFromText(Write(whole.substr(0, whole.size() - 10)), g1, &g2);
    EXPECT_EQ(g2.RowCount(), 2);
}

TEST_F(TableTextReadTest, UnreadableFilesRaise) {
    TGridModel grid;
    EXPECT_THROW(LoadGridsFromText(m_dir.File("absent.txt"), grid), TError);
    EXPECT_THROW(LoadGridsFromText(m_dir.Path(), grid), TError);

    std::string big;
    while (big.size() <= kMaxTableFileBytes) big += "|1 |2 |\r\n+--+--+\r\n";
    try {
        LoadGridsFromText(Write(big), grid);
        ADD_FAILURE() << "no error for a file over the limit";
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()), "Файл " + m_dir.File("t.txt") + " слишком велик для таблицы");
    }
    EXPECT_EQ(RowsOf(grid), (TRows{{""}}));
}

}  // namespace
}  // namespace tsk
