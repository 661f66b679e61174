#pragma once
#include <cstdint>

#include "core/date_time.h"

namespace tsk {

// One exchange as a caller describes it. data[0] is a placeholder the addressing header replaces;
// data[1 .. length-1] are the command byte, its parameter and data bytes.
struct ExchangeRequest {
    const uint8_t* data = nullptr;
    const uint8_t* reply = nullptr;  // out: the reply's address position; reply[3] is the status byte
    uint8_t length = 0;
    uint8_t replyLength =
        0;                  // in (probe only): expected reply frame length; out: bytes from reply to the CRC
    int32_t timeoutMs = 0;  // first read of an attempt; 0 = the port's own time-out
    bool isPreCommand = false;
    bool noRepeat = false;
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
};

}  // namespace tsk
