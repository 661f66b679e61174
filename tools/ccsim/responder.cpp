#include "ccsim/responder.h"

#include <ostream>

#include "core/hex.h"

namespace ccsim {

std::optional<Transmission> Responder::Respond(const uint8_t* frame, size_t n) {
    if (log_) *log_ << "rx " << tsk::FormatHex(frame, n) << "\n";
    auto reply = device_.HandleFrame(frame, n);
    if (!reply) {
        if (log_) *log_ << "   not addressed to this device\n";
        return std::nullopt;
    }
    const Fault fault = faults_.Next();
    Transmission out = ApplyFault(fault, frame, n, std::move(*reply));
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
