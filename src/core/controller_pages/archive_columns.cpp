/*
 * Describes two controller event archives as tables of columns. Each column is a caption, a mask
 * tested against a record's events word, and detail texts whose positions match bits of the
 * record's detail word. DetailOf gathers the texts of the set detail bits into a titled message
 * carrying the record's time.
 */
#include "core/controller_pages/archive_columns.h"

namespace tsk {
namespace {

// A null entry marks a detail bit with no text, so "Перезапуск" explains only bits 2 and 4.
constexpr EventColumn kErrorColumns[] = {
    {"Сбой часов", 0x0002, {}},
    {"Перезапуск", 0x0010, {nullptr, nullptr, "\nПерезапуск RTC", nullptr, "\nПерезапуск от watchdog"}},
    {"Ошибка EEPROM 0", 0x0400, {}},
    {"Ошибка EEPROM 1", 0x0800, {}},
    {"Ошибка EEPROM 2", 0x1000, {}},
    {"Ошибка EEPROM 3-4", 0x2000, {}},
    {"Ошибка ПЗУ", 0x4000, {}},
    {"Ошибка ОЗУ", 0x8000, {}},
};

constexpr EventColumn kExternalActionColumns[] = {
    {"Уст. врем.", 0x0008, {}},
    {"Изм. констант",
     0x0080,
     {"\nИзменен тип прибора", "\nИзменен заводской номер", "\nИзменена дата выпуска",
      "\nИзменен сетевой адрес", "\nИзменен номер пользователя", "\nИзменены параметры порта"}},
    {"Изм. реле", 0x0200, {"Состояния реле", "Названия реле", "Названия датчиков", "Гистерезис датчиков"}},
    {"Изм. пароля", 0x0400, {}},
    {"Изм. админ.",
     0x4000,
     {nullptr, nullptr, "\nИзменена конфигурация", nullptr, "\nОбнулен архив ошибок",
      "\nОбнулен архив корректировок", nullptr, "\nУстановлена электронная пломба"}},
    {"Сканирование пароля", 0x8000, {}},
};

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

bool EventColumn::HasDetails() const {
    for (const char* text : details) {
        if (!Empty(text)) return true;
    }
    return false;
}

const TArchiveKind& ErrorArchive() {
    // Built on the first call and shared by every later call.
    static const TArchiveKind kind{9, "QAS", "Архив ошибок", 0x0F, kErrorColumns};
    return kind;
}

const TArchiveKind& ExternalActionArchive() {
    static const TArchiveKind kind{10, "QAC", "Архив внешних воздействий", 0x10, kExternalActionColumns};
    return kind;
}

bool HasEvent(const ArchiveRecord& record, const EventColumn& column) {
    return (record.events & column.mask) != 0;
}

std::optional<TArchiveDetail> DetailOf(const ArchiveRecord& record, const EventColumn& column) {
    if (!HasEvent(record, column) || record.detail == 0 || !column.HasDetails()) return std::nullopt;
    std::string texts;
    for (size_t bit = 0; bit < column.details.size(); ++bit) {
        const char* text = column.details[bit];
        // Bits past the end of details are never looked at. With "Изм. реле" and detail 0b0101,
        // bits 0 and 2 give "Состояния реле", a line break, then "Названия датчиков".
        if ((record.detail & (1u << bit)) == 0 || Empty(text)) continue;
        // The relay texts come without a line break of their own; two of them must not run together.
        if (!texts.empty() && text[0] != '\n') texts += '\n';
        texts += text;
    }
    // Set bits that land only on null texts give no detail.
    if (texts.empty()) return std::nullopt;
    return TArchiveDetail{"Уточнение для '" + std::string(column.caption) + "'",
                         FormatArchiveTime(record) + "\n" + texts};
}

}  // namespace tsk
