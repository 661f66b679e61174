#include "core/pages/report_layout.h"

#include <gtest/gtest.h>

#include "core/pages/grid_report.h"
#include "core/protocol/device_date_time.h"

namespace tsk {
namespace {

using TKind = TReportItem::TKind;

// A monospaced font whose letters are 6/10 of the point size wide and whose lines are 10 points high.
TTextExtent Measure(const TReportFont& font, std::string_view text) {
    int chars = 0;
    for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {chars * font.pointSize * 6, font.pointSize * 10};
}

// 10 pixels per millimetre: the page less its margins is {150, 100, 2070, 2940}.
constexpr TReportPageSize kA4{2100, 2970, 210, 297};
constexpr int kTop = 100;
constexpr int kGridRow = 112;  // 8 pt "W" (80) x 1.4

TGridModel MakeGrid(int cols, int rows, int tag = 0) {
    TGridModel grid(cols, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) grid.SetCell(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    }
    grid.SetTag(tag);
    return grid;
}

std::vector<TReportItem> OfKind(const std::vector<TReportItem>& items, TKind kind) {
    std::vector<TReportItem> out;
    for (const auto& item : items) {
        if (item.kind == kind) out.push_back(item);
    }
    return out;
}

TEST(ReportLayoutTest, GridsReportPlacesEveryBand) {
    TGridModel g1 = MakeGrid(2, 2), g2 = MakeGrid(1, 1);
    g1.SetColWidth(0, 100);
    g1.SetColWidth(1, 300);
    g1.SetWidth(400);  // the page is 1920 wide: columns scale by 4.8
    const auto bands = BuildGridsReport("Архив", {"QUVRA", "0012345678", "7"},
                                        ComposeDateTime({2024, 1, 2, 3, 4, 5}), g1, &g2);
    const TReportLayout layout = LayoutReport(bands, kA4, Measure);
    EXPECT_EQ(layout.pageArea, (TReportRect{150, 100, 2070, 2940}));
    ASSERT_EQ(layout.pages.size(), 1u);

    const auto texts = OfKind(layout.pages[0], TKind::Text);
    const auto frames = OfKind(layout.pages[0], TKind::Frame);
    ASSERT_EQ(texts.size(), 1u + 8 + 4 + 1);
    ASSERT_EQ(frames.size(), 5u);

    EXPECT_EQ(texts[0].text, "Архив");
    EXPECT_EQ(texts[0].rect, (TReportRect{150, 100, 2070, 220}));
    EXPECT_EQ(texts[0].font, (TReportFont{.pointSize = 12, .bold = true, .underline = true}));
    EXPECT_EQ(texts[0].format, kTextCentered);

    // Gap of 100, then the longest name (20 characters) sets the name column (960 + 20) and the row
    // height (80 x 1.1).
    const std::pair<const char*, const char*> properties[] = {{"Тип прибора:", "QUVRA"},
                                                              {"Зав. номер:", "0012345678"},
                                                              {"Номер пользователя:", "7"},
                                                              {"Дата и время печати:", "02-01-24 03:04"}};
    for (int i = 0; i < 4; ++i) {
        const int top = 320 + 88 * i;
        EXPECT_EQ(texts[1 + 2 * i].text, properties[i].first);
        EXPECT_EQ(texts[1 + 2 * i].rect, (TReportRect{150, top, 1130, top + 88}));
        EXPECT_EQ(texts[2 + 2 * i].text, properties[i].second);
        EXPECT_EQ(texts[2 + 2 * i].rect, (TReportRect{1130, top, 2070, top + 88}));
    }

    // Gap of 100; grid rows are sized by the gap band's 8 pt font, not by the grid's own 7 pt.
    const int gridTop = 672 + 100;
    EXPECT_EQ(frames[0].rect, (TReportRect{150, gridTop, 630, gridTop + kGridRow}));
    EXPECT_EQ(frames[1].rect, (TReportRect{630, gridTop, 2070, gridTop + kGridRow}));
    EXPECT_EQ(texts[9].rect, (TReportRect{150, gridTop + 10, 630, gridTop + kGridRow}));
    EXPECT_EQ(texts[9].font, (TReportFont{.pointSize = 7, .bold = true, .italic = true}));
    EXPECT_EQ(texts[9].format, kTextCentered | kTextWordBreak | kTextWordEllipsis);
    EXPECT_EQ(texts[11].text, "r1c0");
    EXPECT_EQ(texts[11].rect, (TReportRect{170, gridTop + kGridRow + 10, 630, gridTop + 2 * kGridRow}));
    EXPECT_EQ(texts[11].font, (TReportFont{.pointSize = 7}));
    EXPECT_EQ(texts[11].format, 0u);

    // The second grid: after its gap, again one 8 pt row high; a grid as wide as its columns fills the page.
    const int secondTop = gridTop + 2 * kGridRow + 100;
    EXPECT_EQ(frames[4].rect, (TReportRect{150, secondTop, 2070, secondTop + kGridRow}));
}

TEST(ReportLayoutTest, RowsGoOnTheNextPageWithoutTheFirstRow) {
    // Room for exactly five rows under the gap: a row that just fits stays on the page.
    const TGridModel grid = MakeGrid(2, 12);
    const std::vector<TReportBand> bands = {TIndentBand{2840 - 5 * kGridRow}, TStringGridBand{&grid},
                                            TStringBand{"end"}};
    const TReportLayout layout = LayoutReport(bands, kA4, Measure);
    ASSERT_EQ(layout.pages.size(), 2u);

    const auto page1 = OfKind(layout.pages[0], TKind::Text);
    const auto page2 = OfKind(layout.pages[1], TKind::Text);
    ASSERT_EQ(page1.size(), 10u);
    EXPECT_EQ(page1.back().text, "r4c1");
    EXPECT_EQ(page1.back().rect.bottom, 2940);
    ASSERT_EQ(page2.size(), 15u);
    EXPECT_EQ(page2[0].text, "r5c0");
    EXPECT_EQ(page2[0].rect.top, kTop + 10);
    EXPECT_EQ(page2[0].font, (TReportFont{.pointSize = 7}));
    EXPECT_EQ(page2.back().text, "end");
    EXPECT_EQ(page2.back().rect.top, kTop + 7 * kGridRow);
}

TEST(ReportLayoutTest, BandTallerThanAPageIsLeftOut) {
    const TGridModel grid = MakeGrid(1, 2, 1);
    const std::vector<TReportBand> bands = {TIndentBand{1000}, TIndentBand{5000}, TStringBand{"after"},
                                            TStringGridBand{&grid}};
    const TReportLayout layout = LayoutReport(bands, kA4, Measure);
    const auto page1 = OfKind(layout.pages[0], TKind::Text);
    ASSERT_FALSE(page1.empty());
    EXPECT_EQ(page1[0].text, "after");
    EXPECT_EQ(page1[0].rect.top, kTop + 1000);  // no page was started for the tall gap

    // A page 20 pixels high holds none of the strips: the report still ends normally, on one empty page.
    const TReportLayout tiny = LayoutReport(bands, {2100, 150, 210, 15}, Measure);
    ASSERT_EQ(tiny.pages.size(), 1u);
    EXPECT_TRUE(tiny.pages[0].empty());
}

TEST(ReportLayoutTest, GridTagSetsHeaderHeightAndCellPlacement) {
    struct TCase {
        int tag;
        int headerHeight;
        unsigned cellFormat;
        int cellPadding;
    };
    const TCase cases[] = {{0, kGridRow, 0, 20},
                           {1, 2 * kGridRow, 0, 20},
                           {2, kGridRow, kTextCentered, 0},
                           {3, 2 * kGridRow, kTextCentered, 0}};
    for (const TCase& c : cases) {
        const TGridModel grid = MakeGrid(2, 2, c.tag);
        const TReportLayout layout = LayoutReport({TIndentBand{0}, TStringGridBand{&grid}}, kA4, Measure);
        const auto texts = OfKind(layout.pages[0], TKind::Text);
        const auto frames = OfKind(layout.pages[0], TKind::Frame);
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(frames[0].rect.Height(), c.headerHeight) << c.tag;
        EXPECT_EQ(texts[0].rect.left, frames[0].rect.left) << c.tag;  // the header row is never padded
        for (int i = 2; i < 4; ++i) {
            EXPECT_EQ(texts[i].format, c.cellFormat) << c.tag;
            EXPECT_EQ(texts[i].rect.left - frames[i].rect.left, c.cellPadding) << c.tag;
            EXPECT_EQ(frames[i].rect.top, kTop + c.headerHeight) << c.tag;
        }
    }
}

// A title that wraps gets the height of all its lines; a section row keeps its bold weight.
TEST(ReportLayoutTest, WrappedTitlesAreWholeAndSectionRowsBold) {
    TGridModel grid(2, 3);
    grid.SetRow(0, {"Дата", "Ошибка EEPROM 3-4"});  // 17 characters of 42 pixels in a column of 480
    grid.SetRow(1, {"     Контроллер", ""});
    grid.SetRow(2, {"Тип", "ТСК"});
    grid.SetRowBold(1, true);
    grid.SetColWidth(0, 300);
    grid.SetColWidth(1, 100);
    grid.SetWidth(400);  // columns of 1440 and 480 pixels
    const TReportLayout layout = LayoutReport({TIndentBand{0}, TStringGridBand{&grid}}, kA4, Measure);
    const auto texts = OfKind(layout.pages[0], TKind::Text);
    ASSERT_EQ(texts.size(), 6u);
    // "Ошибка EEPROM" (13 x 42 = 546) does not fit: two lines of 70 under the 10 pixel offset, more than
    // the 112 of a row.
    EXPECT_EQ(texts[1].rect.bottom - texts[1].rect.top, 2 * 70);
    EXPECT_EQ(texts[2].rect.top, kTop + 10 + 2 * 70 + 10);
    EXPECT_TRUE(texts[2].font.bold);
    EXPECT_FALSE(texts[2].font.italic);
    EXPECT_FALSE(texts[4].font.bold);
}

TEST(ReportLayoutTest, DegenerateInputsDoNotBreakTheLayout) {
    // Columns too narrow for the padding, a grid with no width of its own, a page without millimetres.
    TGridModel grid = MakeGrid(3, 2);
    grid.SetColWidth(0, 1);
    grid.SetColWidth(1, 0);
    grid.SetColWidth(2, 999);
    grid.SetWidth(0);
    const std::vector<TReportBand> bands = {TPropertyListBand{}, TPropertyListBand{{"no equals sign"}},
                                            TStringGridBand{nullptr}, TStringGridBand{&grid}};
    const TReportLayout layout = LayoutReport(bands, {1000, 1000, 0, 0}, Measure);
    EXPECT_EQ(layout.pageArea, (TReportRect{0, 0, 1000, 1000}));
    const auto texts = OfKind(layout.pages[0], TKind::Text);
    ASSERT_EQ(texts.size(), 2u + 6);
    EXPECT_EQ(texts[0].text, "no equals sign");
    EXPECT_EQ(texts[1].text, "");
    for (const auto& text : texts) {
        EXPECT_LE(text.rect.left, text.rect.right) << text.text;
        EXPECT_LE(text.rect.top, text.rect.bottom) << text.text;
    }
    const auto frames = OfKind(layout.pages[0], TKind::Frame);
    EXPECT_EQ(frames[0].rect.Width(), 1);  // 1 of 1000 pixels: the sum of the columns stands in for the width
    EXPECT_EQ(frames[2].rect.Width(), 999);
}

}  // namespace
}  // namespace tsk
