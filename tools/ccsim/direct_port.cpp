/*
 * Each written buffer goes straight to the responder and any reply bytes are queued; a read drains
 * that queue at once, ignoring the timeout and the reply-end hint, so nothing ever waits.
 */
#include "ccsim/direct_port.h"

#include <algorithm>

#include "ccsim/responder.h"

namespace ccsim {

int DirectPort::Write(const uint8_t* buf, int len) {
    if (len <= 0) return 0;
    if (auto reply = responder_.Respond(buf, static_cast<size_t>(len))) {
        const std::vector<uint8_t> bytes = reply->Bytes();
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    }
    return len;
}

int DirectPort::Read(uint8_t* buf, int max, unsigned, tsk::TReplyEnd*) {
    // A negative max reads nothing, and a read never takes more than is queued.
    const auto n = std::min(pending_.size(), static_cast<size_t>(std::max(max, 0)));
    std::copy_n(pending_.begin(), n, buf);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
    return static_cast<int>(n);
}

}  // namespace ccsim
