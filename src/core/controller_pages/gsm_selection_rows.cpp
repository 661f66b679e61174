/*
 * Holds the fixed tables of the GSM selection grid and maps a grid cell to a bit of a profile's
 * selection record. A row's kind holds the header marker in its low half and the column bits of
 * kColumns in its high half. HasMarkCell tests those bits, MarkWord chooses the record word, and
 * MarkSet and ToggleMark read or flip row.bit in that word.
 */
#include "core/controller_pages/gsm_selection_rows.h"

namespace tsk {
namespace {

// A header row's high half is zero, so HasMarkCell finds no mark in any of its cells.
constexpr uint32_t kHeader = 1;
// Each of these is a kColumns bit moved into the high half of kind, and HasMarkCell shifts it back
// down to compare.
constexpr uint32_t kEvent = 0x8000u << 16;
constexpr uint32_t kInterval = 0x0001u << 16;
constexpr uint32_t kDay = 0x0008u << 16;
constexpr uint32_t kMonth = 0x0010u << 16;
constexpr uint32_t kYear = 0x0020u << 16;
constexpr uint32_t kAllModes = 0x003Fu << 16;  // "Интервал" .. "Год"

constexpr TGsmGridColumn kColumns[kGsmGridColumns] = {
    {"Показания счетчика", 325, 0}, {"Событие", 35, 0x8000}, {"Интервал", 35, 0x0001},
    {"Получас", 35, 0x0002},        {"Час", 35, 0x0004},     {"День", 35, 0x0008},
    {"Месяц", 35, 0x0010},          {"Год", 35, 0x0020},
};

// Rows of word 1 keep each sending mode in its own word, from column 2 in word 1 up to column 7 in
// word 6.
constexpr TGsmGridRow kMeterRows[] = {
    {"   Конфигурация", kHeader, 0, 0},
    {"Тип", kEvent, 0, 0},
    {"Заводской номер", kEvent, 0, 0},
    {"Версия ПО", kEvent, 0, 0x00080000},
    {"ID пользователя", kEvent, 0, 0x00000400},
    {"Сетевой адрес", kEvent, 0, 0x00000800},
    {"Коэффициенты трансформации U,I", kEvent, 0, 0x00001000},
    {"   Текущие значения", kHeader, 0, 0},
    {"Дата и время", kEvent, 0, 0},
    {"   Мгновенные значения", kHeader, 0, 0},
    {"Напряжение", kAllModes, 1, 0x00000001},
    {"Ток", kAllModes, 1, 0x00000002},
    {"Активная мощность", kAllModes, 1, 0x00000004},
    {"Реактивная мощность", kAllModes, 1, 0x00000008},
    {"Коэффициент мощности", kAllModes, 1, 0x00000010},
    {"Частота", kAllModes, 1, 0x00000020},
    {"   Мощность (P,Q)", kHeader, 0, 0},
    {"За тарифный период", kInterval, 1, 0x00000040},
    {"Максимальная усредненная", kEvent, 0, 0x00004000},
    {"   Энергия (E,R)", kHeader, 0, 0},
    {"Всего от сброса", kAllModes, 1, 0x00000080},
    {"На начало суток", kDay, 1, 0x00020000},
    {"На начало месяца", kMonth, 1, 0x00010000},
    {"На начало года", kYear, 1, 0x00008000},
    {"Приращение за сутки", kDay, 1, 0x00000400},
    {"Приращение за месяц", kMonth, 1, 0x00000200},
    {"Приращение за год", kYear, 1, 0x00000100},
    {"Срез за тарифный период", kInterval, 1, 0x00000800},
    {"   Архив", kHeader, 0, 0},
    {"Состояния сети", kEvent, 0, 0x00008000},
    {"Ошибок", kEvent, 0, 0x00010000},
    {"Внешних воздействий", kEvent, 0, 0x00020000},
    {"   Выбор направлений", kHeader, 0, 0},
    {"P, E", kEvent, 0, 0x01000000},
    {"   Выбор тарифных значений", kHeader, 0, 0},
    {"Тариф 1", kEvent, 0, 0x00000001},
    {"Тариф 2", kEvent, 0, 0x00000002},
    {"Тариф 3", kEvent, 0, 0x00000004},
    {"Тариф 4", kEvent, 0, 0x00000008},
};

constexpr TGsmGridRow kControllerRows[] = {
    {"   Конфигурация", kHeader, 0, 0},
    {"Тип", kEvent, 0, 0},
    {"Заводской номер", kEvent, 0, 0},
    {"Версия ПО", kEvent, 0, 0x00080000},
    {"ID пользователя", kEvent, 0, 0x00000400},
    {"   Текущие значения", kHeader, 0, 0},
    {"Дата и время", kEvent, 0, 0},
    {"   Архив", kHeader, 0, 0},
    {"Ошибок", kEvent, 0, 0x00010000},
    {"Внешних воздействий", kEvent, 0, 0x00020000},
};

}  // namespace

std::span<const TGsmGridColumn> GsmGridColumns() { return kColumns; }
std::span<const TGsmGridRow> GsmMeterRows() { return kMeterRows; }
std::span<const TGsmGridRow> GsmControllerRows() { return kControllerRows; }
// Any tab other than 1 gets the meter rows.
std::span<const TGsmGridRow> GsmGridRows(int tab) { return tab == 1 ? GsmControllerRows() : GsmMeterRows(); }

bool IsGroupHeader(const TGsmGridRow& row) { return (row.kind & 0xFFFFu) == kHeader; }

bool HasMarkCell(const TGsmGridRow& row, int column) {
    // Column 0 and out-of-range columns have no mark, and this check also keeps the kColumns index
    // in bounds.
    if (column < 1 || column >= kGsmGridColumns) return false;
    // Example: a kDay row under column 5 ("День", bit 0x0008) gives (0x00080000 >> 16) & 0x0008 =
    // 8, which is a mark; under column 6 it gives 0.
    return ((row.kind >> 16) & kColumns[column].bit) != 0;
}

int MarkWord(const TGsmGridRow& row, int column) {
    // Word-0 rows and column 1 use the row's own word; other columns count on from it, so word 1
    // under column 5 gives word 4.
    if (row.word == 0 || column <= 1) return row.word;
    return row.word + column - 2;
}

bool MarkSet(const TGsmRecord& record, const TGsmGridRow& row, int column) {
    return HasMarkCell(row, column) && record.Has(static_cast<size_t>(MarkWord(row, column)), row.bit);
}

// A row with bit 0 still returns true here, although the XOR leaves the record as it was.
bool ToggleMark(TGsmRecord& record, const TGsmGridRow& row, int column) {
    if (!HasMarkCell(row, column)) return false;
    record.Toggle(static_cast<size_t>(MarkWord(row, column)), row.bit);
    return true;
}

}  // namespace tsk
