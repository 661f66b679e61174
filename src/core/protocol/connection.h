#pragma once
// The exchange engine: frames a request, sends it through the port, collects and validates the reply,
// repeats failed attempts and keeps the exchange statistics. Nothing here allocates per exchange.
#include <cstdint>
#include <memory>
#include <string>

#include "core/connection/port.h"
#include "core/protocol/exchange_request.h"
#include "core/protocol/frame.h"

namespace tsk {

// Failure codes of an exchange, left in resultText as decimal text.
enum class ExchangeFailure : int { NoPort = 0, Transmit = 1, NoReply = 2, Crc = 3, Echo = 4 };

const char* ExchangeFailureText(ExchangeFailure code);

// Status returned when the reply's command or parameter byte does not match the request.
inline constexpr uint8_t kStatusReplyMismatch = 8;

// Observer of the bytes on the line, for traces; called once per frame sent and once per attempt's reply.
class TExchangeTrace {
   public:
    virtual ~TExchangeTrace() = default;
    virtual void FrameSent(const uint8_t* bytes, size_t count) = 0;
    virtual void ReplyReceived(const uint8_t* bytes, size_t count) = 0;
};

class TConnection {
   public:
    TConnection();
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    uint8_t Exchange(ExchangeRequest& request);
    uint8_t ProbeExchange(ExchangeRequest& request);

    void ResetStatistics();
    ExchangeStatistics Statistics() const;

    void SetControllerMode(bool on) { controllerMode_ = on; }
    bool ControllerMode() const { return controllerMode_; }
    void SkipEchoCheckOnce() { skipEchoOnce_ = true; }

    // Closes the port; the port object stays.
    void Close();
    // Overwrites the frame buffers: a password frame (sent, and echoed on some lines) stays there
    // otherwise. The last reply is gone afterwards.
    void WipeFrames();

    TPort& Port() { return *port_; }
    const TPort& Port() const { return *port_; }
    // Adopts a new port, except that an open modem line with the same settings is kept (the call survives).
    // Returns the port now in force.
    TPort& AdoptPort(std::unique_ptr<TPort> port);

    const std::string& ResultText() const { return resultText_; }
    const std::string& SerialNumber() const { return serialNumber_; }
    void SetSerialNumber(const std::string& serial);  // cut or padded with '?' to 8 characters
    bool SerialAddressing() const { return serialAddressing_; }
    void SetSerialAddressing(bool on) { serialAddressing_ = on; }
    const std::string& ProfileName() const { return profileName_; }
    void SetProfileName(const std::string& name) { profileName_ = name; }
    uint8_t NetAddress() const { return netAddress_; }
    void SetNetAddress(uint8_t address) { netAddress_ = address; }
    int32_t Repeats() const { return repeats_; }
    void SetRepeats(int32_t repeats) { repeats_ = repeats; }
    int32_t ExtendedMode() const { return extendedMode_; }
    void SetExtendedMode(int32_t mode) { extendedMode_ = mode; }
    uint8_t Sequence() const { return sequence_; }
    void SetSequence(uint8_t value) { sequence_ = value; }

    void SetTrace(TExchangeTrace* trace) { trace_ = trace; }
    TExchangeTrace* Trace() const { return trace_; }

    // Opens a profile line on this connection: builds its port (keeping an open modem call on the same
    // settings), opens it and takes over the profile's addressing. Returns the port's Open result.
    int Connect(const std::string& profileText);
    // The network address written in a profile text.
    static uint8_t ProfileAddress(const std::string& profileText);
    // The profile text with its network address replaced (unchanged when address is outside 0..255).
    static std::string WithProfileAddress(const std::string& profileText, int address);

   private:
    enum class Mode { Normal, Probe };
    uint8_t Run(ExchangeRequest& request, Mode mode);
    // One attempt; returns 0 on success (reply validated) or the failure code.
    int Attempt(ExchangeRequest& request, Mode mode, size_t frameLength, bool echoTest, int& received);
    int Receive(const ExchangeRequest& request, Mode mode, FrameLayout layout);
    int CheckReply(const ExchangeRequest& request, Mode mode, FrameLayout layout, size_t frameLength,
                   bool echoTest, int received);
    uint8_t SendPreCommand(const ExchangeRequest& request);
    FrameLayout Layout() const { return LayoutOf(serialAddressing_, extendedMode_ == 1); }

    std::string resultText_;
    std::string serialNumber_ = "????????";
    bool serialAddressing_ = false;
    std::unique_ptr<TPort> port_;
    std::string profileName_;
    uint8_t netAddress_ = 0;
    int32_t repeats_ = 0;
    int32_t extendedMode_ = 0;
    uint8_t txBuffer_[kFrameBufferSize] = {};
    uint8_t rxBuffer_[kFrameBufferSize] = {};
    uint32_t transactions_ = 0;
    uint32_t transactionsOk_ = 0;
    uint32_t transmitErrors_ = 0;
    uint32_t receiveErrors_ = 0;
    uint32_t crcErrors_ = 0;
    uint32_t echoes_ = 0;
    uint32_t bytesReceived_ = 0;
    uint32_t bytesSent_ = 0;
    TDateTime startTime_ = 0;
    TDateTime lastOkTime_ = 0;
    bool skipEchoOnce_ = false;
    uint8_t sequence_ = 0;
    bool controllerMode_ = false;
    TExchangeTrace* trace_ = nullptr;
};

}  // namespace tsk
