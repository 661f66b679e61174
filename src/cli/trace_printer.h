#pragma once
// --trace: every frame sent ("> ") and every reply received ("< ") as hex on stderr, one line each.
// Password bytes (the password command and the password change) are masked, and so is the CRC over them;
// so is a password the line echoes back.
#include "core/protocol/connection.h"
#include "core/protocol/frame.h"

namespace tsk::cli {

class TTracePrinter : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override;
    void ReplyReceived(const uint8_t* bytes, size_t count) override;

   private:
    // The frame sent last: what a reply may echo.
    uint8_t lastSent_[kFrameBufferSize] = {};
    size_t lastSentCount_ = 0;
};

}  // namespace tsk::cli
