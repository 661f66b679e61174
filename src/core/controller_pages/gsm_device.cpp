/*
 * Performs the GSM page's shared exchanges: indexed reads that refuse a reply too short for the
 * block, raw writes to the GSM parameter, decoding of NUL-ended reply text, and the report for a
 * controller without GSM support.
 */
#include "core/controller_pages/gsm_device.h"

#include <algorithm>
#include <string_view>

#include "core/controller_pages/gsm_blocks.h"
#include "core/controller_pages/gsm_page.h"
#include "core/controller_pages/gsm_status.h"
#include "core/text/cp1251.h"
#include "core/user_interface.h"

namespace tsk {

std::vector<uint8_t> ReadBlock(TDevice& device, uint8_t parameter, uint8_t index, size_t minSize) {
    device.ReadParameterIndexed(parameter, index);
    const auto reply = device.LastReply();
    // With the default minSize of 0 any reply is accepted. The check runs before any decoding, so
    // a decoder never sees a reply too short for a fixed-size block.
    if (reply.size() < minSize) {
        throw TError(DeviceErrorText(kDeviceExchangeError) + ": неверная длина ответа (параметр " +
                     Hex2(parameter) + "h, индекс " + std::to_string(index) + ": получено " +
                     std::to_string(reply.size()) + " байт из " + std::to_string(minSize) + ")");
    }
    // The caller gets its own copy of the reply bytes.
    return {reply.begin(), reply.end()};
}

std::vector<uint8_t> ReadGsm(TDevice& device, uint8_t index, size_t minSize) {
    return ReadBlock(device, kParamGsm, index, minSize);
}

void WriteGsm(TDevice& device, uint8_t index, std::span<const uint8_t> data) {
    device.WriteParameter(kParamGsm, index, data.data(), data.size());
}

std::string GsmReplyText(std::span<const uint8_t> reply) {
    // With no NUL in the reply, the whole reply is the text.
    const auto end = std::find(reply.begin(), reply.end(), uint8_t{0});
    return Cp1251ToUtf8(std::string(reply.begin(), end));
}

void ReportGsmNotSupported(const std::string& more) {
    const std::string text = kGsmNotSupportedText + more;
    // In a macro the error is raised without a message box. Otherwise the text is shown first and
    // then raised as TReportedError.
    if (UserInterface().MacroRunning()) throw TError(text);
    UserInterface().ShowMessage(kGsmNotSupportedTitle, text);
    throw TReportedError(text);
}

}  // namespace tsk
