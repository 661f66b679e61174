/*
 * Turns raw frame bytes into trace text: each frame is parsed once with ParseFrame, its header and
 * command fields are written into a TFrameDescription, and its hex text goes through the masking
 * functions. A sent frame is described on its own. A reply is judged against the request sent just
 * before it: its layout, whether it answers the request's command and parameter, and whether it is
 * that request echoed back. When a password travels, masking uses the request's parse to decide
 * which reply bytes to hide.
 */
#include "core/protocol/frame_description.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/hex.h"
#include "core/protocol/device.h"
#include "core/protocol/device_exception.h"
#include "core/protocol/frame.h"

namespace tsk {
namespace {


constexpr const char* kNoReplyText = "Нет ответа";
constexpr const char* kShortReplyText = "Неполный ответ";
constexpr const char* kCrcErrorText = "Ошибка CRC в принятом сообщении";
constexpr const char* kBadHeaderText = "Неверный заголовок ответа";
constexpr const char* kOtherRequestText = "Ответ не на этот запрос";
constexpr const char* kEchoText = "Эхо запроса";
constexpr const char* kNoFrameText = "Не кадр";

std::string ByteHex(uint8_t byte) { return FormatHex(&byte, 1); }

const char* LayoutText(FrameLayout layout) {
    switch (layout) {
        case FrameLayout::Plain: return "Сетевой адрес";
        case FrameLayout::Serial: return "Серийный номер";
        case FrameLayout::ExtAddress: return "Расш. сетевой адрес";
        case FrameLayout::ExtSerial: return "Расш. серийный номер";
    }
    return "";
}

// The device may set bit 7 of the command byte it sends back, so the name is looked up on the
// masked value while DescribeFields still shows the byte as it travelled; nullptr means the byte
// gets no name.
const char* CommandName(uint8_t command) {
    switch (command & kCommandMask) {
        case kReadCommandBase: return "Чтение";
        case kReadCommandBase + 16: return "Чтение, фаза A";
        case kReadCommandBase + 32: return "Чтение, фаза B";
        case kReadCommandBase + 48: return "Чтение, фаза C";
        case kWriteCommand: return "Запись";
        case kPasswordCommand: return "Пароль";
        case kEndSessionCommand: return "Конец сеанса";
        default: return nullptr;
    }
}

bool IsPreCommand(const TParsedFrame& frame) {
    return frame.commandLength == sizeof kPreCommand &&
           std::memcmp(frame.command, kPreCommand, sizeof kPreCommand) == 0;
}

// Whether a reply's command and parameter bytes answer the request's.
bool Answers(const TParsedFrame& reply, const TParsedFrame& request) {
    // Bit 7 is masked on both sides, so a reply with 0x80 set still answers its request. A frame
    // with fewer than two command bytes has no parameter byte, so it answers nothing.
    if ((reply.command[0] & kCommandMask) != (request.command[0] & kCommandMask)) return false;
    if (reply.commandLength < 2 || request.commandLength < 2) return false;
    return reply.command[1] == request.command[1];
}

std::string AddressText(const TParsedFrame& frame) {
    if (!FactsOf(frame.layout).HasSerialNumber()) return std::to_string(frame.address.netAddress);
    // Whatever a device put there: only printable ASCII goes into a log line.
    std::string serial(frame.address.serialNumber, kSerialNumberLength);
    for (char& c : serial)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '.';
    return serial;
}

// A password goes either in the password command itself or in a write of kParamPassword; at least
// three command bytes are needed before any password byte can follow.
bool CarriesPassword(const TParsedFrame& frame) {
    if (frame.commandLength < 3) return false;
    const uint8_t command = frame.command[0];
    return command == kPasswordCommand || (command == kWriteCommand && frame.command[1] == kParamPassword);
}

// Whether reply is a well-formed answer to request and not the request itself come back.
bool ProperAnswer(const uint8_t* reply, size_t count, const uint8_t* request, size_t requestCount) {
    const auto answer = ParseFrame(reply, count);
    const auto asked = ParseFrame(request, requestCount);
    if (!answer || !asked || answer->layout != asked->layout || !Answers(*answer, *asked)) return false;
    // A reply that parses and answers the request still fails when it is byte for byte the request
    // itself, because that is the line's echo and may carry the password back.
    return count != requestCount || std::memcmp(reply, request, count) != 0;
}

void DescribeFields(const TParsedFrame& frame, bool preCommand, TFrameDescription& out) {
    out.layout = LayoutText(frame.layout);
    out.address = AddressText(frame);
    out.command = ByteHex(frame.command[0]);
    // The name of the pre-command wins over the command byte's own name, because the same command
    // byte names something else when it reaches the meter.
    if (const char* name = preCommand ? "Предкоманда" : CommandName(frame.command[0])) {
        out.command += ' ';
        out.command += name;
    }
    if (frame.commandLength > 1) out.parameter = ByteHex(frame.command[1]);
}

}  // namespace

std::string MaskedFrameHex(const uint8_t* bytes, size_t count) {
    std::string hex = FormatHex(bytes, count);
    const auto frame = ParseFrame(bytes, count);
    if (!frame || !CarriesPassword(*frame)) return hex;
    // Command, parameter and level/index stay readable; the password after them is secret, and so is
    // the CRC, which would narrow a search for it down.
    const size_t first = static_cast<size_t>(frame->command - bytes) + 3;
    const size_t last = std::min(count, first + kPasswordLength);
    for (size_t i = first; i < last; ++i) hex.replace(i * 3, 2, "**");
    // The last two bytes are the CRC; they are masked whatever the length of the password.
    for (size_t i = count - 2; i < count; ++i) hex.replace(i * 3, 2, "**");
    return hex;
}

std::string MaskedReplyHex(const uint8_t* bytes, size_t count, const uint8_t* request, size_t requestCount) {
    std::string hex = FormatHex(bytes, count);
    const auto asked = request ? ParseFrame(request, requestCount) : std::nullopt;
    // A null or unparsable request, a request without a password, or a proper answer leaves the
    // hex as it is. Otherwise every byte from the request's password offset to the end of the
    // reply is hidden, including the reply's CRC.
    if (!asked || !CarriesPassword(*asked) || ProperAnswer(bytes, count, request, requestCount)) return hex;
    const size_t first = static_cast<size_t>(asked->command - request) + 3;
    for (size_t i = first; i < count; ++i) hex.replace(i * 3, 2, "**");
    return hex;
}

TFrameDescription DescribeSentFrame(const uint8_t* bytes, size_t count) {
    TFrameDescription out;
    out.direction = FrameDirection::Sent;
    out.hex = MaskedFrameHex(bytes, count);
    const auto frame = ParseFrame(bytes, count);
    if (!frame) {
        out.status = kNoFrameText;
        return out;
    }
    DescribeFields(*frame, IsPreCommand(*frame), out);
    return out;
}

TFrameDescription DescribeReply(const uint8_t* bytes, size_t count, const uint8_t* request,
                                size_t requestCount) {
    TFrameDescription out;
    out.direction = FrameDirection::Received;
    out.hex = MaskedReplyHex(bytes, count, request, requestCount);
    const auto sent = request ? ParseFrame(request, requestCount) : std::nullopt;
    if (sent) out.layout = LayoutText(sent->layout);
    // The checks run from the least to the most received. No bytes at all, then fewer than
    // kMinReply (6), then bytes that fail to parse; only a full parse reaches the field and status
    // checks.
    if (count == 0) {
        out.status = kNoReplyText;
        return out;
    }
    if (count < kMinReply) {
        out.status = kShortReplyText;
        return out;
    }
    const auto reply = ParseFrame(bytes, count);
    if (!reply) {
        // With no request to go by, the CRC is checked as Plain. A CRC that matches over bytes
        // that will not parse means the frame arrived whole but its header is not one of the
        // layouts.
        const FrameLayout layout = sent ? sent->layout : FrameLayout::Plain;
        out.status = CrcMatches(bytes, count, layout) ? kBadHeaderText : kCrcErrorText;
        return out;
    }
    DescribeFields(*reply, sent && IsPreCommand(*sent) && Answers(*reply, *sent), out);
    if (sent && reply->layout != sent->layout) {
        out.status = kBadHeaderText;
    } else if (reply->commandLength < 3) {
        out.status = kShortReplyText;
    } else if (count == requestCount && std::memcmp(bytes, request, count) == 0 &&
               (reply->command[0] & kCommandMask) != kEndSessionCommand) {
        // The end of a session is answered with the very bytes of the command; anything else coming
        // back unchanged is the line returning what was sent.
        out.status = kEchoText;
    } else if (sent && !Answers(*reply, *sent)) {
        out.status = kOtherRequestText;
    } else {
        // The third command byte of a reply is its status; DeviceErrorText supplies the text shown
        // after its hex.
        const uint8_t status = reply->command[2];
        out.status = ByteHex(status) + ' ' + DeviceErrorText(status);
    }
    return out;
}

}  // namespace tsk
