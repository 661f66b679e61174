#pragma once
// Paging a report: which band prints where on which page, worked out over text measurements the printer
// code supplies. The printer code then draws the items of each page and starts a new page between them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pages/report_bands.h"

namespace tsk {

// Printer pixels; right and bottom are exclusive.
struct TReportRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const TReportRect&, const TReportRect&) = default;
};

// The printer's page: its size in pixels and in millimetres (pixels per millimetre follow from them).
struct TReportPageSize {
    int widthPx = 0;
    int heightPx = 0;
    int widthMm = 0;
    int heightMm = 0;
};

struct TTextExtent {
    int width = 0;
    int height = 0;
};

// Size of a single line of text in that font, in printer pixels.
using TTextMeasure = std::function<TTextExtent(const TReportFont& font, std::string_view text)>;

struct TReportItem {
    enum class TKind { Text, Frame };

    TKind kind = TKind::Text;
    TReportRect rect;     // Frame: the outline to draw; Text: the box the text goes in (clipped to it)
    std::string text;     // Text only
    TReportFont font;     // Text only
    unsigned format = 0;  // Text only: kText... flags
};

struct TReportLayout {
    TReportRect pageArea;                         // the page less its margins
    std::vector<std::vector<TReportItem>> pages;  // at least one page; a page may be empty
};

// Margins of 15 mm left, 3 mm right, 10 mm top and 3 mm bottom. A strip that does not fit in what is left
// of the page goes to the top of a new page; one taller than a whole page is left out, and the rest of the
// report goes on. Grid rows continue on the next page without repeating the first row.
TReportLayout LayoutReport(const std::vector<TReportBand>& bands, const TReportPageSize& page,
                           const TTextMeasure& measure);

}  // namespace tsk
