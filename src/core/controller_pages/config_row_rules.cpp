/*
 * Checks and converts the values of configuration rows. A fixed table gives each numeric row its
 * inclusive range, the message to show and the text to put back. The edit check uses that table to
 * refuse a value the user typed. The readers used by a write turn a row's text into an integer, a
 * pick-list index or text, and raise TError naming the row's caption when the value cannot be
 * used. Rows absent from the table pass the edit check and are read as numbers with no bounds.
 */
#include "core/text/plain_text.h"
#include "core/controller_pages/config_row_rules.h"

#include "core/error.h"
#include "core/text/integer_text.h"

namespace tsk {
namespace {

// One numeric row's inclusive bounds, the message shown when a value falls outside them, and the
// text put back into the editor.
struct TRange {
    int row;
    int low;
    int high;
    const char* message;
    const char* putBack;
};

// The numeric rows: what the device keeps (a byte, a 16-bit word) and what the meter polling needs.
constexpr TRange kRanges[] = {
    {kRowMeterAddress, 0, 255, "Сетевой адрес должен быть в диапазоне 0...255", "0"},
    {kRowPollPeriod, 1000, 65535, "Период опроса счетчиков должен быть в диапазоне 1000...65535 мс", "10000"},
    {kRowAnswerTimeout, 1000, 65535, "Время ожидания ответа счетчика должно быть в диапазоне 1000...65535 мс",
     "1000"},
    {kRowCommandDelay, 0, 65535, "Задержка между командами счетчику должна быть в диапазоне 0...65535 мс",
     "20"},
};

// Linear search of the range table; nullptr for a row with no range, which every caller treats as
// unbounded.
const TRange* RangeOf(int row) {
    for (const TRange& range : kRanges) {
        if (range.row == row) return &range;
    }
    return nullptr;
}

// Blanks around the text are ignored, so " 20 " reads as 20; empty or non-numeric text gives
// nullopt.
std::optional<int> Number(std::string_view text) { return ParseDecimalInt(TrimBlanks(text)); }

[[noreturn]] void RowError(int row) { throw TError("Ошибка в строке: " + std::string(ConfigCaption(row))); }

[[noreturn]] void RowEmpty(int row) {
    throw TError("Строка " + std::string(ConfigCaption(row)) + " не заполнена");
}

}  // namespace

std::optional<TEditRefusal> CheckEditedValue(int row, std::string_view text) {
    const TRange* range = RangeOf(row);
    if (!range) return std::nullopt;
    const auto n = Number(text);
    // Example: a poll period of "500" parses but is below 1000, so the refusal carries the range
    // message and puts back "10000".
    if (n && *n >= range->low && *n <= range->high) return std::nullopt;
    return TEditRefusal{range->message, range->putBack};
}

int RowNumber(const TConfigValues& values, int row) {
    const auto n = Number(values.at(static_cast<size_t>(row)));
    if (!n) RowError(row);
    if (const TRange* range = RangeOf(row); range && (*n < range->low || *n > range->high)) {
        throw TError(range->message);
    }
    return *n;
}

int RowNumberAsRead(const TConfigValues& values, int row) {
    const auto n = Number(values.at(static_cast<size_t>(row)));
    if (!n) RowError(row);
    // The lower bound is 0 rather than range->low, so a poll period of 500 read from the device
    // passes here, though RowNumber would refuse it.
    if (const TRange* range = RangeOf(row); range && (*n < 0 || *n > range->high))
        throw TError(range->message);
    return *n;
}

std::optional<int> RowWireNumber(const TConfigValues& values, int row, int max) {
    const auto n = Number(values.at(static_cast<size_t>(row)));
    // The range table is not consulted here; the caller supplies the upper bound, for example
    // 65535 for a baud rate.
    if (!n || *n < 0 || *n > max) return std::nullopt;
    return n;
}

int RowPickIndex(const TConfigValues& values, int row) {
    const std::string& text = values.at(static_cast<size_t>(row));
    // Blank-only text counts as empty here, whereas RowText below treats only a zero-length string
    // as empty.
    if (TrimBlanks(text).empty()) RowEmpty(row);
    const auto index = PickIndex(ConfigRowSpec(row).pickList, text);
    if (!index) RowError(row);
    return *index;
}

const std::string& RowText(const TConfigValues& values, int row) {
    const std::string& text = values.at(static_cast<size_t>(row));
    if (text.empty()) RowEmpty(row);
    return text;
}

}  // namespace tsk
