/*
 * Prints each frame and reply as masked hex on stderr, keeping a copy of the last frame sent
 * (truncated to the buffer size) so reply masking can recognise an echoed password.
 */
#include "cli/trace_printer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/protocol/frame_description.h"

namespace tsk::cli {

void TTracePrinter::FrameSent(const uint8_t* bytes, size_t count) {
    lastSentCount_ = std::min(count, sizeof lastSent_);
    std::memcpy(lastSent_, bytes, lastSentCount_);
    std::fprintf(stderr, "> %s\n", MaskedFrameHex(bytes, count).c_str());
}

void TTracePrinter::ReplyReceived(const uint8_t* bytes, size_t count) {
    std::fprintf(stderr, "< %s\n", MaskedReplyHex(bytes, count, lastSent_, lastSentCount_).c_str());
}

}  // namespace tsk::cli
