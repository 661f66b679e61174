/*
 * Maps each device status code and transport failure code that TDeviceException and TDeviceRefusal
 * carry to its Russian message text. A code without a case of its own gets the unrecognized-error
 * text with its number appended.
 */
#include "core/protocol/device_exception.h"

namespace tsk {

std::string DeviceErrorText(int code) {
    switch (code) {
        case 0: return "ОК";
        case 1: return "Функция недоступна";
        case 2: return "Параметр недоступен";
        case 3: return "Аргумент недоступен";
        case 4: return "Несанкционированный доступ";
        case 5: return "Блок данных поврежден";
        case 6: return "Запрашиваемая операция с EEPROM невыполнима";
        case 7: return "Устройство занято";
        case 8: return "Ошибка обмена";
        case 100: return "Ошибка при конфигурировании порта";
        case 101: return "Ошибка при открытии порта";
        case 102: return "Ошибка при передаче";
        case 103: return "Нет связи с прибором";
        case 104: return "Ошибка CRC в принятом сообщении";
        // Example: code 9 gives the unrecognized-error text ending in "(9)".
        default: return "Нераспознанная ошибка (" + std::to_string(code) + ")";
    }
}

}  // namespace tsk
