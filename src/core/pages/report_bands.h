#pragma once
// The bands of a printed report, top to bottom. Each band takes the next free strips of the page; the
// layout (report_layout.h) works out where, and the printer code only draws what it gets.
#include <string>
#include <variant>
#include <vector>

#include "core/pages/grid_model.h"

namespace tsk {

// Given to the platform as is; where it has no such font, its substitute prints.
inline constexpr const char* kReportFontFamily = "CourierNew";

struct TReportFont {
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const TReportFont&, const TReportFont&) = default;
};

// Text placement flags; 0 is left and top aligned on one line.
inline constexpr unsigned kTextCentered = 1u << 0;      // horizontally
inline constexpr unsigned kTextWordBreak = 1u << 1;     // wrap at word boundaries
inline constexpr unsigned kTextWordEllipsis = 1u << 2;  // "..." for a word that does not fit

// Empty space of the given height in printer pixels.
struct TIndentBand {
    int height = 0;
};

// One line of text, left aligned, 8 pt.
struct TStringBand {
    std::string text;
};

// The report's title: centred, 12 pt, bold and underlined.
struct THeaderBand {
    std::string text;
};

// "name=value" lines printed as two columns, 8 pt. The text after the first "=" is the value.
struct TPropertyListBand {
    std::vector<std::string> lines;
};

// A grid scaled to the page width with ruled cells, 7 pt, the first row bold and italic. Options come from
// the grid's tag: bit 0 doubles the first row's height, bit 1 centres the cells without padding. The grid
// must outlive the layout.
struct TStringGridBand {
    const TGridModel* grid = nullptr;
};

using TReportBand = std::variant<TIndentBand, TStringBand, THeaderBand, TPropertyListBand, TStringGridBand>;

}  // namespace tsk
