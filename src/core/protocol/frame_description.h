#pragma once
// Frames as a trace shows them: the fields of the header and the command decoded into short texts, the
// bytes in hex with every password byte and the CRC over it masked. The command-line trace and the
// exchange log window both print through here, so a password is hidden the same way everywhere.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tsk {

enum class FrameDirection : uint8_t { Sent, Received };

// One frame of a trace. Every text is UTF-8 without control characters, so a line of them can be
// written to a text file as it is.
struct TFrameDescription {
    FrameDirection direction = FrameDirection::Sent;
    std::string layout;  // "Сетевой адрес", "Серийный номер", ...; empty when the bytes are no frame
    std::string address;    // network address in decimal, or the 8 serial-number characters
    std::string command;    // command byte in hex as it travelled, with its name: "03 Чтение"
    std::string parameter;  // parameter byte in hex
    std::string status;  // replies: "00 ОК", "02 Параметр недоступен", or why it is no reply
    std::string hex;     // every byte, the secret ones as "**"
};

// The hex text of a frame sent, with any password in it masked as "**" (the CRC over it too).
std::string MaskedFrameHex(const uint8_t* bytes, size_t count);

// The hex text of the bytes received in answer to request (the frame sent just before). When the request
// carried a password and what came back is no proper answer to it (the line's echo of the request, alone
// or run into the answer, or bytes that do not parse), everything after the request's command, parameter
// and level is masked: it may be the password coming back.
std::string MaskedReplyHex(const uint8_t* bytes, size_t count, const uint8_t* request, size_t requestCount);

TFrameDescription DescribeSentFrame(const uint8_t* bytes, size_t count);

// A reply, read against the frame it answers (request, the bytes sent just before): a reply travels in
// the request's layout, and a reply byte-identical to a request that does not expect one is an echo.
TFrameDescription DescribeReply(const uint8_t* bytes, size_t count, const uint8_t* request,
                                size_t requestCount);

}  // namespace tsk
