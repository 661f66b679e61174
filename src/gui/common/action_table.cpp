/*
 * Holds the main window's commands as one constant table with one row per action, grouped by
 * category: device operations, connection editing, service commands, macro helpers, and the
 * page-dependent file and print commands. Each row gives the exact name, the category, the
 * caption, a hint in "short | long" form or empty, a shortcut as key-sequence text or empty, and
 * the starting visible, enabled and checkable flags. ActionTable hands the rows out in this order,
 * and the action list turns each row into one core action and one Qt action. Auto is the only
 * checkable row, and no two rows share a name or a shortcut.
 */
#include "gui/common/action_table.h"

namespace tsk::gui {
namespace {

// Read, Auto and Write start disabled: a page enables those it supports when its tab becomes active.
// The file and print commands start hidden for the same reason; PrintChart has no page that implements it,
// so it stays disabled even when a page lists it.
constexpr TActionRow kActions[] = {
    // name, category, caption, hint, shortcut, visible, enabled, checkable
    {"Read", kMainAction, "Чтение", "Прочитать | Прочитать с электросчетчика", "Ctrl+R", true, false, false},
    {"Auto", kMainAction, "Авто", "Автоопрос | Автоопрос", "Ctrl+A", true, false, true},
    {"Write", kMainAction, "Запись", "Записать | Записать в электросчетчик", "Ctrl+W", true, false, false},
    {"RepeatLastMacro", kMainAction, "Повторить последнюю макрокоманду", "", "Ctrl+L", true, true, false},

    {"AddConnection", kConnectionCategory, "Добавить подключение", "", "Ctrl+N", true, true, false},
    {"DeleteConnection", kConnectionCategory, "Удалить подключение", "", "Ctrl+D", true, true, false},
    {"EditConnection", kConnectionCategory, "Редактировать подключение", "", "Ctrl+E", true, true, false},

    {"SyncTime", kServiceCategory, "Синхронизация времени", "", "", true, true, false},
    {"SetTime", kServiceCategory, "Установка даты и времени...", "", "", true, true, false},
    {"NewParol", kServiceCategory, "Новый пароль...", "", "", true, true, false},
    {"ClearComercArh", kServiceCategory, "Обнуление счетчика", "", "", true, true, false},
    {"ClearEx", kServiceCategory, "ClearEx", "", "", true, true, false},
    {"Special", kServiceCategory, "Special", "", "", true, true, false},
    {"ConfigLED", kServiceCategory, "Конфигурация светодиода...", "", "", true, true, false},
    {"MagnitTime", kServiceCategory, "Настройки датчика магнита", "", "", true, true, false},
    {"DlmsConfig", kServiceCategory, "Конфигурация DLMS", "", "", true, true, false},
    {"LCDLight", kServiceCategory, "Подсветка индикатора", "", "", true, true, false},
    {"SetRoute", kServiceCategory, "Настройка маршрутизации...", "", "", true, true, false},
    {"SetStamp", kServiceCategory, "Установить электронную пломбу", "", "", false, true, false},
    {"SetNetAdr", kServiceCategory, "SetNetAdr", "", "", true, true, false},
    {"Pause", kServiceCategory, "Pause", "", "", true, true, false},
    {"SetBaudRate", kServiceCategory, "SetBaudRate", "", "", true, true, false},
    {"ResursBattery", kServiceCategory, "Ресурс батареи", "", "", false, true, false},
    {"SetResursBattery", kServiceCategory, "SetResursBattery", "", "", false, true, false},
    {"ControlLoad", kServiceCategory, "Управление нагрузкой", "", "", true, true, false},
    {"SetExtMod", kServiceCategory, "SetExtMod", "", "", true, true, false},
    {"ConfigModem", kServiceCategory, "Конфигурация модема...", "", "", false, true, false},
    {"SetGSM1", kServiceCategory, "Конфигурация GSM-модуля", "", "", false, true, false},
    {"ControlLoadOn", kServiceCategory, "ControlLoadOn", "", "", true, true, false},
    {"ControlLoadOff", kServiceCategory, "ControlLoadOff", "", "", true, true, false},
    // Ours: the statistics box as a command (a macro can report them), and the traffic log window.
    {"Statistics", kServiceCategory, "Статистика обмена...", "", "", true, true, false},
    {"TrafficLog", kServiceCategory, "Журнал обмена", "Журнал обмена | Кадры обмена с устройством", "Ctrl+J",
     true, true, false},

    {"SelectPage", kSpecialCategory, "Выбрать закладку", "", "", true, true, false},
    {"ReadHash", kSpecialCategory, "Прочитать тип, серийный номер и ID ", "", "", true, true, false},
    {"ForConnection", kSpecialCategory, "ForConnection", "", "", true, true, false},
    {"NextConnection", kSpecialCategory, "NextConnection", "", "", true, true, false},
    {"Repeat", kSpecialCategory, "Repeat", "", "", true, true, false},
    {"ClickButton", kSpecialCategory, "ClickButton", "", "", true, true, false},
    {"SelectTab", kSpecialCategory, "SelectTab", "", "", true, true, false},
    {"SetTransit", kSpecialCategory, "SetTransit", "", "", true, true, false},
    {"SetupTransit", kSpecialCategory, "SetupTransit", "", "", true, true, false},

    {"SaveToFile", kFrameDependance, "SaveToFile", "", "Ctrl+S", false, true, false},
    {"SaveToXLS", kFrameDependance, "SaveToXLS", "", "", false, true, false},
    {"LoadFromFile", kFrameDependance, "LoadFromFile", "", "Ctrl+O", false, true, false},
    {"PrintChart", kFrameDependance, "PrintChart", "", "", false, false, false},
    {"PrintTable", kFrameDependance, "PrintTable", "", "Ctrl+P", false, true, false},
};

}  // namespace

// The span is built over the static array, so it never dangles and always covers all 46 rows.
// Names must stay unique, because Find stops at the first exact match; a second row with an
// existing name could never be reached by name. The starting flags differ by row. Read, Auto and
// Write begin disabled. SetStamp, ResursBattery, SetResursBattery, ConfigModem and SetGSM1 begin
// hidden. Every file and print row begins hidden, and PrintChart also begins disabled.
std::span<const TActionRow> ActionTable() { return kActions; }

}  // namespace tsk::gui
