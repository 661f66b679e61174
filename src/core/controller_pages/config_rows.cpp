/*
 * Holds the one static table of configuration rows and the lookups over it. Each entry gives a
 * caption, an optional edit mask, a pick list, a read-only flag and an edit style. The caption
 * also serves as the key when a saved table is loaded. Entries must stay in the order of the
 * ConfigRow enum, because row numbers index the array directly. Lookups by number check the range
 * and throw std::out_of_range, lookups by caption compare exactly, and the mask parser reduces a
 * mask to a length and a digits-only flag.
 */
#include "core/controller_pages/config_rows.h"

#include <stdexcept>

namespace tsk {
namespace {

// An empty span, used by rows that have no pick list.
constexpr std::span<const char* const> kNoList;
constexpr std::span<const char* const> kTypes = kInterfaceTypeItems;
constexpr std::span<const char* const> kBauds = kBaudRateItems;
constexpr std::span<const char* const> kParities = kParityItems;
constexpr std::span<const char* const> kStops = kStopBitsItems;

constexpr auto kPlain = ConfigEditStyle::Plain;
constexpr auto kPick = ConfigEditStyle::PickList;

// Only the part before ';' counts: kText4 allows four characters of any kind, and kNumber5 allows
// five digits, so up to 99999; the ranges in config_row_rules narrow the numeric rows further.
constexpr char kText4[] = "cccc;0; ";
constexpr char kText8[] = "cccccccc;0; ";
constexpr char kNumber5[] = "99999;0; ";
constexpr char kNumber3[] = "999;0; ";

// The sub-rows of an interface are indented by five no-break spaces (U+00A0); the ones of the second and
// later interfaces end in one to three more, which keeps every key unique.
#define NBSP "\u00A0"
#define INDENT NBSP NBSP NBSP NBSP NBSP

// Interface type rows carry the type list but are read-only Plain rows, so they cannot be edited.
// Baud, parity and stop rows are read-only PickList rows, which IsConfigRowEditable still opens to
// list items.
constexpr TConfigRowSpec kRows[kConfigRowCount] = {
    {"     Контроллер", nullptr, kNoList, true, kPlain},
    {"ID контроллера", kText4, kNoList, true, kPlain},
    {"Тип", nullptr, kNoList, true, kPlain},
    {"Заводской номер", nullptr, kNoList, true, kPlain},
    {"Дата выпуска", nullptr, kNoList, true, kPlain},
    {"Версия ПО", nullptr, kNoList, true, kPlain},
    {"ID пользователя", kText8, kNoList, false, kPlain},
    {"Тип интерфейса (основной)", nullptr, kTypes, true, kPlain},
    {INDENT "Скорость обмена (бод)", nullptr, kBauds, true, kPick},
    {INDENT "Вид паритета", nullptr, kParities, true, kPick},
    {INDENT "Число стоп-бит", nullptr, kStops, true, kPick},
    {"Тип интерфейса (GSM)", nullptr, kTypes, true, kPlain},
    {INDENT "Скорость обмена (бод)" NBSP NBSP NBSP, nullptr, kBauds, true, kPick},
    {INDENT "Вид паритета" NBSP NBSP NBSP, nullptr, kParities, true, kPick},
    {INDENT "Число стоп-бит" NBSP NBSP NBSP, nullptr, kStops, true, kPick},
    {"Режимы контроллера", nullptr, kNoList, true, kPlain},
    {"Период опроса счетчиков, мс", kNumber5, kNoList, false, kPlain},
    {"Время ожидания ответа счетчика, мс", kNumber5, kNoList, false, kPlain},
    {"Задержка между командами счетчику, мс", kNumber5, kNoList, false, kPlain},
    {"     Счетчик", nullptr, kNoList, true, kPlain},
    {"ID устройства", kText4, kNoList, true, kPlain},
    {"Тип счетчика", nullptr, kNoList, true, kPlain},
    {"Заводской номер счетчика", nullptr, kNoList, true, kPlain},
    {"Дата выпуска счетчика", nullptr, kNoList, true, kPlain},
    {"Версия ПО счетчика", nullptr, kNoList, true, kPlain},
    {"ID пользователя счетчика", kText8, kNoList, false, kPlain},
    {"Сетевой адрес счетчика", kNumber3, kNoList, false, kPlain},
    {"Тип интерфейса (доп.порт 1)", nullptr, kTypes, true, kPlain},
    {INDENT "Скорость обмена (бод)" NBSP, nullptr, kBauds, true, kPick},
    {INDENT "Вид паритета" NBSP, nullptr, kParities, true, kPick},
    {INDENT "Число стоп-бит" NBSP, nullptr, kStops, true, kPick},
    {"Тип интерфейса (доп.порт 2)", nullptr, kTypes, true, kPlain},
    {INDENT "Скорость обмена (бод)" NBSP NBSP, nullptr, kBauds, true, kPick},
    {INDENT "Вид паритета" NBSP NBSP, nullptr, kParities, true, kPick},
    {INDENT "Число стоп-бит" NBSP NBSP, nullptr, kStops, true, kPick},
};

#undef INDENT
#undef NBSP

}  // namespace

// The span's fixed extent matches kConfigRowCount, so a caller can index it by any ConfigRow
// value.
std::span<const TConfigRowSpec, kConfigRowCount> ConfigRowTable() { return kRows; }

const TConfigRowSpec& ConfigRowSpec(int row) {
    if (row < 0 || row >= kConfigRowCount) throw std::out_of_range("configuration row out of range");
    return kRows[row];
}

std::string_view ConfigCaption(int row) { return ConfigRowSpec(row).caption; }

// The comparison is exact, so the trailing no-break spaces are part of the key; they are what tell
// apart, for example, the main and the GSM baud rows.
std::optional<int> FindConfigRow(std::string_view key) {
    for (int row = 0; row < kConfigRowCount; ++row) {
        if (key == kRows[row].caption) return row;
    }
    return std::nullopt;
}

bool IsConfigRowEditable(int row) {
    const TConfigRowSpec& rules = ConfigRowSpec(row);
    // Example: the main baud row is read-only but PickList, so it is editable; the main type row
    // is read-only and Plain, so it is not.
    return !rules.readOnly || rules.style == ConfigEditStyle::PickList;
}

int FirstWritableConfigRow() {
    for (int row = 0; row < kConfigRowCount; ++row) {
        if (!kRows[row].readOnly) return row;
    }
    // With the table above this yields row 6, the controller's user ID; 0 is only the result when
    // no row is writable.
    return 0;
}

// Only the two header captions begin with an ordinary space; sub-rows begin with no-break spaces,
// which are not ' ', so they are not taken for headers.
bool IsConfigGroupHeader(int row) { return ConfigCaption(row).starts_with(' '); }

std::optional<TEditMask> ParseEditMask(const char* mask) {
    if (!mask) return std::nullopt;
    const std::string_view text = mask;
    // When there is no ';', find returns npos and substr keeps the whole text. Example: "99999;0;
    // " gives length 5, digits only; "cccc;0; " gives length 4, any characters.
    const std::string_view positions = text.substr(0, text.find(';'));
    TEditMask result;
    result.maxLength = positions.size();
    // An empty position part is never digits-only.
    result.digitsOnly = !positions.empty() && positions.find_first_not_of('9') == std::string_view::npos;
    return result;
}

// Example: "9600" in kBaudRateItems gives 6. Text that differs from every item, even only by
// surrounding blanks, gives nullopt.
std::optional<int> PickIndex(std::span<const char* const> list, std::string_view text) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (text == list[i]) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace tsk
