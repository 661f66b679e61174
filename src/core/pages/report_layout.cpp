#include "core/pages/report_layout.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace tsk {
namespace {

constexpr int kGridCellPadding = 20;
constexpr int kGridTextTopOffset = 10;
constexpr int kPropertyNameGap = 20;
constexpr int kGridTagDoubleHeader = 1;
constexpr int kGridTagCentered = 2;

// Row heights are text heights x 1.1 or x 1.4, truncated; in integers, so that 10 x 1.1 cannot come out as
// 10.999... and lose a pixel.
int Times11Tenths(int v) { return v * 11 / 10; }
int Times14Tenths(int v) { return v * 14 / 10; }

size_t CharCount(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

class TReportBuilder {
   public:
    TReportBuilder(const TReportPageSize& page, const TTextMeasure& measure) : m_measure(measure) {
        const int x = page.widthMm > 0 ? page.widthPx / page.widthMm : 0;
        const int y = page.heightMm > 0 ? page.heightPx / page.heightMm : 0;
        m_layout.pageArea = {15 * x, 10 * y, page.widthPx - 3 * x, page.heightPx - 3 * y};
        m_current = m_layout.pageArea;
        m_layout.pages.emplace_back();
    }

    void Print(const TIndentBand& band) {
        m_canvasFont = TReportFont{};
        AllocateStrip(band.height);
    }

    void Print(const TStringBand& band) { PrintLine(band.text, TReportFont{}, 0); }

    void Print(const THeaderBand& band) {
        PrintLine(band.text, TReportFont{.pointSize = 12, .bold = true, .underline = true}, kTextCentered);
    }

    void Print(const TPropertyListBand& band) {
        const TReportFont font;
        m_canvasFont = font;
        if (band.lines.empty()) return;

        std::vector<std::pair<std::string_view, std::string_view>> rows;
        for (const std::string& line : band.lines) {
            const std::string_view text = line;
            const size_t eq = text.find('=');
            if (eq == std::string_view::npos) {
                rows.emplace_back(text, std::string_view());
            } else {
                rows.emplace_back(text.substr(0, eq), text.substr(eq + 1));
            }
        }
        // The first of the longest names decides the row height and the name column.
        std::string_view longest = rows.front().first;
        for (const auto& row : rows) {
            if (CharCount(row.first) > CharCount(longest)) longest = row.first;
        }
        const TTextExtent extent = m_measure(font, longest);
        const int rowHeight = Times11Tenths(extent.height);
        const int nameWidth = extent.width + kPropertyNameGap;

        for (const auto& [name, value] : rows) {
            auto strip = AllocateStrip(rowHeight);
            if (!strip) continue;
            const TReportRect nameBox = TakeColumn(*strip, nameWidth);
            AddText(nameBox, std::string(name), font, 0);
            AddText(*strip, std::string(value), font, 0);
        }
    }

    void Print(const TStringGridBand& band) {
        if (!band.grid) return;
        const TGridModel& grid = *band.grid;
        const int rowHeight = Times14Tenths(m_measure(m_canvasFont, "W").height);

        // Columns keep their on-screen proportions across the page width.
        const int64_t pageWidth = std::max(m_layout.pageArea.Width(), 0);
        int64_t gridWidth = grid.Width();
        if (gridWidth <= 0) {
            gridWidth = 0;
            for (int c = 0; c < grid.ColCount(); ++c) gridWidth += grid.ColWidth(c);
        }
        std::vector<int> colWidths;
        for (int c = 0; c < grid.ColCount(); ++c) {
            colWidths.push_back(gridWidth > 0 ? static_cast<int>(grid.ColWidth(c) * pageWidth / gridWidth)
                                              : 0);
        }

        const bool centered = (grid.Tag() & kGridTagCentered) != 0;
        const bool doubleHeader = (grid.Tag() & kGridTagDoubleHeader) != 0;
        const TReportFont bandFont{.pointSize = 7};
        for (int r = 0; r < grid.RowCount(); ++r) {
            unsigned format = centered ? kTextCentered : 0;
            int padding = centered ? 0 : kGridCellPadding;
            TReportFont font = bandFont;
            int height = rowHeight;
            if (r == 0) {
                if (doubleHeader) height = 2 * rowHeight;
                padding = 0;
                format = kTextCentered | kTextWordBreak | kTextWordEllipsis;
                font.bold = true;
                font.italic = true;
                // As high as the longest wrapped title needs: its last line must not be cut.
                const int lineHeight = m_measure(font, "W").height;
                for (int c = 0; c < grid.ColCount(); ++c) {
                    const int lines =
                        WrappedLineCount(grid.Cell(r, c), colWidths[static_cast<size_t>(c)], font);
                    height = std::max(height, kGridTextTopOffset + lines * lineHeight);
                }
            } else if (grid.RowBold(r)) {
                font.bold = true;
            }
            m_canvasFont = font;

            auto strip = AllocateStrip(height);
            if (!strip) continue;
            for (int c = 0; c < grid.ColCount(); ++c) {
                const TReportRect cell = TakeColumn(*strip, colWidths[static_cast<size_t>(c)]);
                AddFrame(cell);
                TReportRect textBox = cell;
                textBox.left = std::min(textBox.left + padding, textBox.right);
                textBox.top = std::min(textBox.top + kGridTextTopOffset, textBox.bottom);
                AddText(textBox, grid.Cell(r, c), font, format);
            }
        }
    }

    TReportLayout Finish() { return std::move(m_layout); }

   private:
    // Lines a text takes when broken at blanks to fit the width, as the printer breaks it; a word wider
    // than the width takes one line (it is cut short when drawn).
    int WrappedLineCount(const std::string& text, int width, const TReportFont& font) const {
        int lines = 0;
        std::string line;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(start, end - start);
            start = end + 1;
            if (word.empty()) continue;
            const std::string longer = line.empty() ? word : line + ' ' + word;
            if (!line.empty() && m_measure(font, longer).width > width) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
        }
        return line.empty() ? std::max(lines, 1) : lines + 1;
    }

    void PrintLine(const std::string& text, const TReportFont& font, unsigned format) {
        m_canvasFont = font;
        if (auto strip = AllocateStrip(m_measure(font, "W").height)) AddText(*strip, text, font, format);
    }

    // The next strip of the given height across the page, on a new page when the current one has too little
    // room left. A strip taller than a whole page gets no place and starts no page.
    std::optional<TReportRect> AllocateStrip(int height) {
        height = std::max(height, 0);
        if (height > m_layout.pageArea.Height()) return std::nullopt;
        if (m_current.Height() < height) {
            m_layout.pages.emplace_back();
            m_current = m_layout.pageArea;
        }
        const TReportRect strip{m_current.left, m_current.top, m_current.right, m_current.top + height};
        m_current.top += height;
        return strip;
    }

    // Cuts the leftmost pixels (at most the whole strip) off the strip.
    static TReportRect TakeColumn(TReportRect& strip, int width) {
        width = std::clamp(width, 0, std::max(strip.Width(), 0));
        const TReportRect column{strip.left, strip.top, strip.left + width, strip.bottom};
        strip.left += width;
        return column;
    }

    void AddText(const TReportRect& rect, std::string text, const TReportFont& font, unsigned format) {
        m_layout.pages.back().push_back({TReportItem::TKind::Text, rect, std::move(text), font, format});
    }

    void AddFrame(const TReportRect& rect) {
        m_layout.pages.back().push_back({TReportItem::TKind::Frame, rect, {}, {}, 0});
    }

    const TTextMeasure& m_measure;
    TReportLayout m_layout;
    TReportRect m_current;
    // The font the canvas holds: a grid band sizes its rows by the font the band before it left behind.
    TReportFont m_canvasFont;
};

}  // namespace

TReportLayout LayoutReport(const std::vector<TReportBand>& bands, const TReportPageSize& page,
                           const TTextMeasure& measure) {
    TReportBuilder builder(page, measure);
    for (const TReportBand& band : bands) {
        std::visit([&](const auto& b) { builder.Print(b); }, band);
    }
    return builder.Finish();
}

}  // namespace tsk
