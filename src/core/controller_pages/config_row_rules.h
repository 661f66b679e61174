#pragma once
// What a configuration row may hold: the check when the user leaves an edited value, and the reading of a
// row's value for a write, which raises the row's message when the value cannot be sent.
#include <optional>
#include <string>
#include <string_view>

#include "core/controller_pages/config_rows.h"

namespace tsk {

// An edited value the row does not take: the message to show and the value to put back.
struct TEditRefusal {
    std::string message;
    std::string putBack;
};

// nullopt when the row takes the text (rows without a range take anything their editor lets through).
std::optional<TEditRefusal> CheckEditedValue(int row, std::string_view text);

// A numeric row as an integer: "Ошибка в строке: " + caption when it is empty or not a whole number; the
// range message of the row when the number is outside what the device keeps.
int RowNumber(const TConfigValues& values, int row);
// A numeric row as the device gave it: only what its wire field holds applies (0 up to the row's range top),
// not the editor's minimum.
int RowNumberAsRead(const TConfigValues& values, int row);
// A row's text as a whole number from 0 to max; nullopt otherwise.
std::optional<int> RowWireNumber(const TConfigValues& values, int row, int max);
// A pick-list row as its item index: "Строка " + caption + " не заполнена" when empty, "Ошибка в строке: "
// + caption when the text is not an item.
int RowPickIndex(const TConfigValues& values, int row);
// A text row: "Строка " + caption + " не заполнена" when empty.
const std::string& RowText(const TConfigValues& values, int row);

}  // namespace tsk
