// The selection grid's rows and the bit each mark is in a profile's selection record.
#include "core/controller_pages/gsm_selection_rows.h"

#include <gtest/gtest.h>

#include <string>

using namespace tsk;

namespace {

// Row looks a row up in the given tab by its exact caption, leading blanks included, and throws
// when none matches, so a misspelled caption fails the test instead of handing back some other
// row.
const TGsmGridRow& Row(int tab, const std::string& caption) {
    for (const TGsmGridRow& row : GsmGridRows(tab)) {
        if (caption == row.caption) return row;
    }
    throw std::runtime_error("no row " + caption);
}

// Column gives a column's index by exact caption, or -1 when none matches; index 0 is the caption
// column, which never holds a mark.
int Column(const std::string& caption) {
    const auto columns = GsmGridColumns();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (caption == columns[c].caption) return static_cast<int>(c);
    }
    return -1;
}

}  // namespace

TEST(GsmSelectionRows, TablesHaveTheirRowsAndColumns) {
    EXPECT_EQ(GsmMeterRows().size(), 39u);
    EXPECT_EQ(GsmControllerRows().size(), 10u);
    EXPECT_STREQ(GsmMeterRows().back().caption, "Тариф 4");
    EXPECT_STREQ(GsmControllerRows()[7].caption, "   Архив");
    EXPECT_TRUE(IsGroupHeader(GsmControllerRows()[7]));
    EXPECT_EQ(GsmGridColumns().size(), static_cast<size_t>(kGsmGridColumns));
    EXPECT_EQ(GsmGridColumns()[0].width, 325);
    EXPECT_EQ(GsmGridColumns()[Column("Событие")].bit, 0x8000);
    EXPECT_EQ(GsmGridColumns()[Column("Год")].bit, 0x0020);
}

TEST(GsmSelectionRows, EachMarkTogglesItsBitInItsWord) {
    struct Case {
        int tab;
        const char* row;
        const char* column;
        size_t word;
        uint32_t bit;
    };
    const Case cases[] = {
        {0, "Напряжение", "Час", 3, 0x01},  // word 1 + column 4 - 2
        {0, "Напряжение", "Интервал", 1, 0x01},
        {0, "Частота", "Год", 6, 0x20},
        {0, "На начало суток", "День", 4, 0x00020000},
        {0, "Тариф 2", "Событие", 0, 0x02},  // rows of word 0 keep their bit in word 0
        {0, "P, E", "Событие", 0, 0x01000000},
        {1, "Внешних воздействий", "Событие", 0, 0x00020000},
    };
    // Each case starts from an empty record and toggles twice: the first toggle must leave exactly
    // the expected bit in the expected word and nothing else, and the second must bring the record
    // back to empty, so each mark owns one bit and toggling undoes itself.
    for (const Case& c : cases) {
        TGsmRecord record;
        const TGsmGridRow& row = Row(c.tab, c.row);
        ASSERT_TRUE(ToggleMark(record, row, Column(c.column))) << c.row << " / " << c.column;
        TGsmRecord expected;
        expected.SetWord(c.word, c.bit);
        EXPECT_EQ(record, expected) << c.row << " / " << c.column;
        EXPECT_TRUE(MarkSet(record, row, Column(c.column)));
        ASSERT_TRUE(ToggleMark(record, row, Column(c.column)));
        EXPECT_EQ(record, TGsmRecord{});
    }
}

TEST(GsmSelectionRows, CellsWithoutAMarkChangeNothing) {
    TGsmRecord record;
    // Word 0 starts as all ones, so a refused toggle that still wrote anything, set or cleared,
    // would show up in the comparison with the copy.
    record.SetWord(0, 0xFFFFFFFF);
    const TGsmRecord before = record;
    EXPECT_FALSE(ToggleMark(record, Row(0, "   Мгновенные значения"), Column("Час")));  // a header
    EXPECT_FALSE(ToggleMark(record, Row(0, "Напряжение"), 0));                          // the caption column
    EXPECT_FALSE(ToggleMark(record, Row(0, "Напряжение"), Column("Событие")));          // no mark there
    EXPECT_FALSE(ToggleMark(record, Row(0, "На начало суток"), Column("Месяц")));
    EXPECT_EQ(record, before);
    // An item with bit 0 has a mark cell, but no mark is ever set.
    EXPECT_TRUE(HasMarkCell(Row(0, "Тип"), Column("Событие")));
    // MarkSet stays false here even though word 0 is all ones, because an item with bit 0 has no
    // bit that could be tested.
    EXPECT_FALSE(MarkSet(record, Row(0, "Тип"), Column("Событие")));
}
