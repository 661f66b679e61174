#pragma once
// The exchanges the GSM page's operations share: block reads that refuse a reply too short for the block,
// the page's access level, and the answer to a controller that does not serve GSM requests.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/protocol/device.h"

namespace tsk {

// Page writes open the session with the factory main password, then ask for the main password.
inline constexpr uint8_t kAuthGsmWrite = kAuthDefaultMain | kAuthAskMain;

// A copy of the reply to parameter/index. A reply shorter than minSize raises TError "Ошибка обмена: неверная
// длина ответа (...)" naming the block, before anything is decoded.
std::vector<uint8_t> ReadBlock(TDevice& device, uint8_t parameter, uint8_t index, size_t minSize = 0);
std::vector<uint8_t> ReadGsm(TDevice& device, uint8_t index, size_t minSize = 0);
void WriteGsm(TDevice& device, uint8_t index, std::span<const uint8_t> data);

// A text reply up to its first NUL, CP1251 to UTF-8.
std::string GsmReplyText(std::span<const uint8_t> reply);

// "Счетчик не поддерживает работу с GSM-модемом!" (and more, when given) shown to the user, then raised as
// TReportedError; in a running macro raised as TError without a message box.
[[noreturn]] void ReportGsmNotSupported(const std::string& more = {});

// Runs fn; the device's "Параметр недоступен" becomes ReportGsmNotSupported.
template <typename Fn>
auto WithGsmCheck(Fn&& fn) {
    try {
        return fn();
    } catch (const TDeviceException& e) {
        if (e.code != kDeviceParameterUnavailable) throw;
        ReportGsmNotSupported();
    }
}

}  // namespace tsk
