#include "cli/trace_printer.h"

#include <cstdio>
#include <string>

#include "core/hex.h"
#include "core/protocol/frame.h"

namespace tsk::cli {
namespace {

constexpr uint8_t kEnterPassword = 0x1F;
constexpr uint8_t kWriteParameter = 0x10;
constexpr uint8_t kPasswordParameter = 37;
constexpr size_t kPasswordLength = 8;

}  // namespace

std::string MaskedFrameHex(const uint8_t* bytes, size_t count) {
    std::string hex = FormatHex(bytes, count);
    const auto frame = ParseFrame(bytes, count);
    if (!frame || frame->commandLength < 3) return hex;
    const uint8_t command = frame->command[0];
    const bool password =
        command == kEnterPassword || (command == kWriteParameter && frame->command[1] == kPasswordParameter);
    if (!password) return hex;
    // Command, parameter and level/index stay readable; what follows them up to the end is secret.
    const size_t first = static_cast<size_t>(frame->command - bytes) + 3;
    const size_t last = std::min(count, first + kPasswordLength);
    for (size_t i = first; i < last; ++i) hex.replace(i * 3, 2, "**");
    for (size_t i = count - 2; i < count; ++i) hex.replace(i * 3, 2, "**");
    return hex;
}

void TTracePrinter::FrameSent(const uint8_t* bytes, size_t count) {
    std::fprintf(stderr, "> %s\n", MaskedFrameHex(bytes, count).c_str());
}

void TTracePrinter::ReplyReceived(const uint8_t* bytes, size_t count) {
    std::fprintf(stderr, "< %s\n", FormatHex(bytes, count).c_str());
}

}  // namespace tsk::cli
