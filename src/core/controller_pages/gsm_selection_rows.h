#pragma once
// What each GSM sending profile may send: the rows of the selection grid (a data item, or a group header)
// for the meter and for the controller, the seven sending-mode columns, and which bit of which word of a
// profile's selection record a mark in a cell is.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/controller_pages/gsm_settings.h"

namespace tsk {

// Columns: 0 the caption, 1 "Событие", 2 "Интервал" .. 7 "Год".
inline constexpr int kGsmGridColumns = 8;

struct TGsmGridColumn {
    const char* caption;
    int width;     // pixels, at creation
    uint16_t bit;  // the column's bit in a row's kind word (high half)
};

struct TGsmGridRow {
    const char* caption;
    uint32_t kind;  // low half 1: a group header; high half: the columns in which the item has a mark
    int word;       // word of the selection record ("Событие", or the first sending mode)
    uint32_t bit;   // bit in that word; 0: the item is always sent, it has no mark to set
};

std::span<const TGsmGridColumn> GsmGridColumns();
// The data tab "ДЛ-404" (tab 0) and the data tab "Контроллер" (tab 1).
std::span<const TGsmGridRow> GsmMeterRows();
std::span<const TGsmGridRow> GsmControllerRows();
std::span<const TGsmGridRow> GsmGridRows(int tab);

bool IsGroupHeader(const TGsmGridRow& row);
// True when the cell of the row under column 1..7 carries a mark.
bool HasMarkCell(const TGsmGridRow& row, int column);
// The record word a mark under column 1..7 lives in: word w for "Событие" and for rows of word 0, else
// w + column - 2.
int MarkWord(const TGsmGridRow& row, int column);

// The mark of a cell as the record holds it; false for cells without a mark and rows with bit 0.
bool MarkSet(const TGsmRecord& record, const TGsmGridRow& row, int column);
// Toggles the cell's bit in the record; false (and nothing changed) for a cell without a mark.
bool ToggleMark(TGsmRecord& record, const TGsmGridRow& row, int column);

}  // namespace tsk
