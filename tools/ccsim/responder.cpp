/*
 * Turns one received frame into the answer for the line. Every device sees the frame, and each one
 * that answers adds a reply. Several replies are garbled into one, and the next fault is then
 * applied. With a log, the frame in, the answer out and any fault are written down.
 */
#include "ccsim/responder.h"

#include <ostream>

#include "ccsim/bus.h"
#include "core/hex.h"

namespace ccsim {

std::optional<Transmission> Responder::Respond(const uint8_t* frame, size_t n) {
    if (log_) *log_ << "rx " << tsk::FormatHex(frame, n) << "\n";
    std::vector<std::vector<uint8_t>> replies;
    for (DeviceModel* device : devices_) {
        if (auto one = device->HandleFrame(frame, n)) replies.push_back(std::move(*one));
    }
    if (replies.empty()) {
        if (log_) *log_ << "   not addressed to this device\n";
        return std::nullopt;
    }
    if (replies.size() > 1 && log_) *log_ << "   " << replies.size() << " devices answer at once\n";
    std::vector<uint8_t> reply = replies.size() == 1 ? std::move(replies.front()) : GarbleTogether(replies);
    // The fault queue advances only for frames some device answered, so unaddressed frames never
    // use up a fault.
    const Fault fault = faults_.Next();
    Transmission out = ApplyFault(fault, frame, n, std::move(reply));
    if (log_) {
        const std::string note = fault.kind == FaultKind::None ? "" : "  [" + DescribeFault(fault) + "]";
        if (out.pieces.empty()) {
            *log_ << "tx (nothing)" << note << "\n";
        } else {
            const std::vector<uint8_t> bytes = out.Bytes();
            *log_ << "tx " << tsk::FormatHex(bytes.data(), bytes.size()) << note << "\n";
        }
    }
    return out;
}

}  // namespace ccsim
