/*
 * Parses a fault list into a queue of items and reshapes the device's correct reply according to
 * one fault. Kinds() is the one table that parsing, usage messages and DescribeFault all read, so
 * a new kind needs a row there and a case in ApplyFault. FaultQueue::Next hands out one fault per
 * addressed frame, counting repeats down, and ApplyFault turns that fault and the reply into a
 * Transmission of pieces with an optional delay and gap.
 */
#include "ccsim/faults.h"

#include <algorithm>
#include <stdexcept>

#include "ccsim/parse_util.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

struct ArgRange {
    const char* name;
    uint32_t min;
    uint32_t max;
};

struct KindInfo {
    FaultKind kind;
    const char* name;
    std::vector<ArgRange> args;
};

// Each kind's list name and its arguments with inclusive bounds; the order of the arguments
// decides which lands in arg and which in arg2. Long's minimum is one past the frame buffer size,
// so its output always overflows that buffer.
const std::vector<KindInfo>& Kinds() {
    static const std::vector<KindInfo> kinds = {
        {FaultKind::None, "none", {}},
        {FaultKind::NoReply, "no-reply", {}},
        {FaultKind::BadCrc, "bad-crc", {}},
        {FaultKind::Echo, "echo", {}},
        {FaultKind::Split, "split", {{"PIECES", 1, 254}, {"GAPMS", 0, 60000}}},
        {FaultKind::Delay, "delay", {{"MS", 0, 600000}}},
        {FaultKind::WrongParam, "wrong-param", {}},
        {FaultKind::CmdBit7, "cmd-bit7", {}},
        {FaultKind::Status, "status", {{"N", 0, 255}}},
        {FaultKind::Garbage, "garbage", {{"N", 1, 4096}}},
        {FaultKind::Long, "long", {{"N", tsk::kFrameBufferSize + 1, 65536}}},
        {FaultKind::WrongSeq, "wrong-seq", {}},
        {FaultKind::WrongLength, "wrong-length", {}},
        {FaultKind::Short, "short", {{"N", 0, 253}}},
    };
    return kinds;
}

constexpr uint32_t kMaxRepeats = 1000000;

// Splits on every separator and keeps empty parts: "a,,b" gives three parts and an empty text
// gives one empty part, which is how Parse finds empty items.
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

[[noreturn]] void Bad(std::string_view item, const std::string& why) {
    throw std::invalid_argument("fault \"" + std::string(item) + "\": " + why);
}

std::string Usage(const KindInfo& info) {
    std::string usage = info.name;
    for (const ArgRange& arg : info.args) usage += std::string(":") + arg.name;
    return usage;
}

// Noise that is the same on every run, so a failing test can be repeated byte for byte.
std::vector<uint8_t> Noise(size_t n) {
    std::vector<uint8_t> bytes(n);
    // Fixed seed for a 32-bit xorshift; each output byte is the top byte of the state after one
    // step, so the same n always gives the same bytes.
    uint32_t x = 0x2545F491;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

}  // namespace

// Prints as many arguments as the kind takes, so a None fault gives "none" and a split gives
// "split:3:10"; a kind absent from the table prints "?".
std::string DescribeFault(const Fault& fault) {
    for (const KindInfo& info : Kinds()) {
        if (info.kind != fault.kind) continue;
        std::string text = info.name;
        if (!info.args.empty()) text += ":" + std::to_string(fault.arg);
        if (info.args.size() > 1) text += ":" + std::to_string(fault.arg2);
        return text;
    }
    return "?";
}

std::vector<uint8_t> Transmission::Bytes() const {
    std::vector<uint8_t> all;
    for (const auto& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

Transmission ApplyFault(const Fault& fault, const uint8_t* request, size_t requestLength,
                        std::vector<uint8_t> reply) {
    Transmission out;
    // The layout is read from the reply itself; an unparsable reply falls back to Plain facts, and
    // the cases that edit header fields then leave it untouched because they test parsed.
    const auto parsed = tsk::ParseFrame(reply.data(), reply.size());
    const tsk::FrameLayout layout = parsed ? parsed->layout : tsk::FrameLayout::Plain;
    const tsk::TFrameFacts& facts = tsk::FactsOf(layout);
    const size_t header = facts.headerLength;
    const bool extended = parsed && facts.Extended();
    // Header changes re-sign the frame: the client must find the wrong field, not a CRC error.
    const auto resign = [&] { tsk::PutCrc(reply.data(), reply.size() - tsk::kCrcLength, layout); };

    switch (fault.kind) {
        case FaultKind::None:
        case FaultKind::Delay:
            break;
        case FaultKind::NoReply:
            return out;
        case FaultKind::BadCrc:
            // The last byte belongs to the CRC, so flipping its lowest bit breaks only the
            // checksum.
            reply.back() ^= 0x01;
            break;
        case FaultKind::Echo:
            reply.assign(request, request + requestLength);
            break;
        case FaultKind::Split: {
            // Cut points at k*size/pieces spread the bytes evenly, e.g. a 10-byte reply in 3
            // pieces gives 3, 3 and 4 bytes; capping the count at the reply size keeps every piece
            // non-empty.
            const size_t pieces = std::min<size_t>(fault.arg, reply.size());
            for (size_t k = 0; k < pieces; ++k) {
                out.pieces.emplace_back(
                    reply.begin() + static_cast<ptrdiff_t>(k * reply.size() / pieces),
                    reply.begin() + static_cast<ptrdiff_t>((k + 1) * reply.size() / pieces));
            }
            out.gapMs = fault.arg2;
            // Returning here skips the common tail, so a split never carries a delay and the whole
            // reply is not added a second time.
            return out;
        }
        case FaultKind::WrongParam:
            if (parsed) {
                // The command byte sits right after the header and the parameter byte right after
                // the command.
                ++reply[header + 1];
                resign();
            }
            break;
        case FaultKind::CmdBit7:
            if (parsed) {
                reply[header] |= 0x80;
                resign();
            }
            break;
        case FaultKind::Status:
            if (parsed) {
                // Cuts the reply back to its fields before the data plus the CRC, puts N into the
                // status byte and, in extended layouts, sets the length byte to the new total size
                // before re-signing.
                reply.resize(facts.DataOffset() + tsk::kCrcLength);
                reply[facts.StatusOffset()] = static_cast<uint8_t>(fault.arg);
                if (extended) reply[facts.lengthOffset] = static_cast<uint8_t>(reply.size());
                resign();
            }
            break;
        case FaultKind::Garbage:
            reply = Noise(fault.arg);
            break;
        case FaultKind::Long:
            // A reply already N bytes or longer is sent as it is.
            if (reply.size() < fault.arg) {
                const std::vector<uint8_t> filler = Noise(fault.arg - reply.size());
                reply.insert(reply.end(), filler.begin(), filler.end());
            }
            break;
        case FaultKind::WrongSeq:
            if (extended) {
                ++reply[facts.sequenceOffset];
                resign();
            }
            break;
        case FaultKind::WrongLength:
            if (extended) {
                ++reply[facts.lengthOffset];
                resign();
            }
            break;
        case FaultKind::Short:
            // N of 0 empties the reply, and the tail below then adds no piece, so the device stays
            // silent just as with NoReply.
            reply.resize(std::min<size_t>(fault.arg, reply.size()));
            break;
    }
    // Only Delay sets a delay; an empty reply adds no piece, which the line treats as no answer.
    if (fault.kind == FaultKind::Delay) out.delayMs = fault.arg;
    if (!reply.empty()) out.pieces.push_back(std::move(reply));
    return out;
}

FaultQueue FaultQueue::Parse(std::string_view list) {
    FaultQueue queue;
    // A blank list gives an empty queue, so every frame is answered normally.
    if (Trim(list).empty()) return queue;
    for (const std::string_view rawItem : SplitOn(list, ',')) {
        const std::string_view item = Trim(rawItem);
        if (item.empty())
            throw std::invalid_argument("empty item in fault list \"" + std::string(list) + "\"");
        // A bare * repeats for ever, so any item after it could never be used and is rejected.
        if (!queue.items_.empty() && queue.items_.back().forever) {
            Bad(item, "never reached: the item before it repeats for ever");
        }

        Item parsed;
        std::string_view body = item;
        // The text after the first * is the repeat count: empty means for ever, otherwise
        // 1..kMaxRepeats; an item without * applies once because remaining starts at 1.
        if (const size_t star = item.find('*'); star != std::string_view::npos) {
            body = item.substr(0, star);
            const std::string_view count = item.substr(star + 1);
            if (count.empty()) {
                parsed.forever = true;
            } else {
                const auto n = ParseUnsigned(count, kMaxRepeats);
                if (!n || *n == 0)
                    Bad(item, "repeat count must be 1.." + std::to_string(kMaxRepeats) + " or empty");
                parsed.remaining = *n;
            }
        }

        const std::vector<std::string_view> fields = SplitOn(body, ':');
        const auto info = std::find_if(Kinds().begin(), Kinds().end(),
                                       [&](const KindInfo& k) { return fields[0] == k.name; });
        if (info == Kinds().end()) {
            std::string known;
            for (const KindInfo& k : Kinds()) known += (known.empty() ? "" : ", ") + Usage(k);
            Bad(item, "unknown kind \"" + std::string(fields[0]) + "\"; known: " + known);
        }
        // Exactly the kind's number of arguments must follow its name, so "delay" alone and
        // "delay:5:6" both fail.
        if (fields.size() - 1 != info->args.size()) Bad(item, "expected " + Usage(*info));
        parsed.fault.kind = info->kind;
        for (size_t i = 0; i < info->args.size(); ++i) {
            const ArgRange& arg = info->args[i];
            // The maximum is handed to ParseUnsigned and the minimum is checked here; the first
            // argument is stored in arg, the second in arg2.
            const auto value = ParseUnsigned(fields[i + 1], arg.max);
            if (!value || *value < arg.min) {
                Bad(item, std::string(arg.name) + " must be " + std::to_string(arg.min) + ".." +
                              std::to_string(arg.max));
            }
            (i == 0 ? parsed.fault.arg : parsed.fault.arg2) = *value;
        }
        queue.items_.push_back(parsed);
    }
    return queue;
}

// Returns a None fault once the list is used up. A counted item is removed after its last use,
// e.g. "bad-crc*2,echo" gives BadCrc, BadCrc, Echo and then None for ever.
Fault FaultQueue::Next() {
    if (items_.empty()) return {};
    Item& item = items_.front();
    const Fault fault = item.fault;
    if (!item.forever && --item.remaining == 0) items_.pop_front();
    return fault;
}

}  // namespace ccsim
