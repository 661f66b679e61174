#pragma once
// What a caller hands the exchange engine besides the command, what it gets back, and the statistics.
#include <cstdint>
#include <span>

#include "core/date_time.h"

namespace tsk {

struct TExchangeOptions {
    int32_t timeoutMs = 0;  // first read of an attempt; 0 = the port's own time-out
    bool noRepeat = false;  // one attempt whatever the profile's repeats
    // Probe only: the exact length of the reply frame expected; each read asks for no more.
    uint8_t expectedReplyLength = 0;
};

// A reply the engine accepted. status 0: the device accepted the command; kStatusReplyMismatch: the
// reply's command or parameter byte does not answer the request; otherwise the device's own code.
struct TReply {
    uint8_t command = 0;    // as the device sent it back (it may set bit 7)
    uint8_t parameter = 0;
    uint8_t status = 0;
    // The reply data, inside the connection's receive buffer: valid until the next exchange on it. The
    // byte after the data is 0, so a text reply ends there.
    std::span<const uint8_t> data;
};

struct ExchangeStatistics {
    uint32_t transactions = 0;
    uint32_t transactionsOk = 0;
    uint32_t transmitErrors = 0;
    uint32_t receiveErrors = 0;
    uint32_t crcErrors = 0;
    uint32_t echoes = 0;
    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
    TDateTime startTime = 0;
    TDateTime lastOkTime = 0;
    // Times a request after a reply ended early got no reply at all, so that the connection went back
    // to ending replies by the line's silence alone.
    uint32_t fastEndFallbacks = 0;
};

}  // namespace tsk
