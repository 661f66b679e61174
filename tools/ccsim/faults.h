#pragma once
// Faults injected into the answers, so that a client's error handling can be driven on purpose.
//
// A fault list is comma-separated items KIND[:ARG[:ARG]][*N]; each item applies to one frame addressed to
// the device (N frames with *N, every frame from then on with a bare *). When the list is used up the
// device answers normally.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ccsim {

enum class FaultKind : uint8_t {
    None,         // the normal answer
    NoReply,      // silence
    BadCrc,       // one CRC bit flipped
    Echo,         // the request frame itself comes back
    Split,        // PIECES:GAPMS, the reply in pieces with gaps between them
    Delay,        // MS before the reply
    WrongParam,   // parameter byte + 1
    CmdBit7,      // command byte with bit 7 set (a valid answer)
    Status,       // N as the status, no data
    Garbage,      // N bytes of noise instead of the reply
    Long,         // the reply followed by noise to N bytes, more than any frame buffer takes
    WrongSeq,     // extended layouts: sequence byte + 1
    WrongLength,  // extended layouts: length byte + 1
    Short,        // only the first N bytes of the reply
};

struct Fault {
    FaultKind kind = FaultKind::None;
    uint32_t arg = 0;   // pieces, milliseconds, status or byte count
    uint32_t arg2 = 0;  // split: gap in milliseconds
};

// The item as written in a fault list, for logs: "split:3:10".
std::string DescribeFault(const Fault& fault);

// What goes back on the line for one request: the pieces in order, with gapMs between them, the first
// delayMs later than a normal answer would start. No pieces: no answer at all.
struct Transmission {
    std::vector<std::vector<uint8_t>> pieces;
    uint32_t delayMs = 0;
    uint32_t gapMs = 0;

    std::vector<uint8_t> Bytes() const;
};

// reply is the device's correct answer to request; header changes keep the CRC valid so that only the
// intended check fails on the client's side.
Transmission ApplyFault(const Fault& fault, const uint8_t* request, size_t requestLength,
                        std::vector<uint8_t> reply);

class FaultQueue {
   public:
    FaultQueue() = default;  // no faults

    // Raises std::invalid_argument naming the bad item.
    static FaultQueue Parse(std::string_view list);

    // The fault for the next frame addressed to the device.
    Fault Next();

   private:
    struct Item {
        Fault fault;
        uint32_t remaining = 1;
        bool forever = false;
    };
    std::deque<Item> items_;
};

}  // namespace ccsim
