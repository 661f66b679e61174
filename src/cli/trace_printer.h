#pragma once
// --trace: every frame sent ("> ") and every reply received ("< ") as hex on stderr, one line each.
// Password bytes (the password command and the password change) are masked, and so is the CRC over them.
#include "core/protocol/connection.h"

namespace tsk::cli {

class TTracePrinter : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override;
    void ReplyReceived(const uint8_t* bytes, size_t count) override;
};

// The hex text of a frame sent, with any password in it masked as "**".
std::string MaskedFrameHex(const uint8_t* bytes, size_t count);

}  // namespace tsk::cli
