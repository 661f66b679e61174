#pragma once
// The exchange engine: frames a request, sends it through the port, collects and validates the reply,
// repeats failed attempts and keeps the exchange statistics. Nothing here allocates per exchange.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// The settings file's switch for ending serial replies as soon as they are whole: section [Exchange],
// key FastReplyEnd, 1 (the default) or 0 for the line's silence alone in every case.
inline constexpr const char* kExchangeSection = "Exchange";
inline constexpr const char* kFastReplyEndKey = "FastReplyEnd";
bool FastReplyEndSetting();

// Tells a port whether the bytes it holds are a whole reply to the frame just sent.
class TFrameEnd final : public TReplyEnd {
   public:
    void Expect(const uint8_t* frame, size_t frameLength, FrameLayout layout, bool probe, bool echoTest) {
        frame_ = frame;
        frameLength_ = frameLength;
        layout_ = layout;
        probe_ = probe;
        echoTest_ = echoTest;
        heldBefore_ = 0;
    }
    // The reply's first bytes that earlier reads gathered just before the buffer a port is given next.
    void SetHeldBefore(size_t count) { heldBefore_ = count; }
    bool Whole(std::span<const uint8_t> held) const override;
    bool EndsWithCheck(std::span<const uint8_t> held) const override;
    // Whether the header of a reply whose check value passed answers the frame sent.
    bool HeaderAnswers(std::span<const uint8_t> reply) const;
    bool IsEcho(std::span<const uint8_t> reply) const;

   private:
    const uint8_t* frame_ = nullptr;
    size_t frameLength_ = 0;
    FrameLayout layout_ = FrameLayout::Plain;
    bool probe_ = false;
    bool echoTest_ = true;
    size_t heldBefore_ = 0;
};

class TConnection {
   public:
    TConnection();
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Sends command (command byte, parameter byte, data) in the layout of the addressing in force and
    // returns the reply; raises TError with the failure's text when every attempt failed. Nothing here
    // allocates.
    TReply Exchange(std::span<const uint8_t> command, const TExchangeOptions& options = {});
    // The controller search's exchange: no pre-command, reads of options.expectedReplyLength at most, and
    // a looser header check (see the .cpp).
    TReply ProbeExchange(std::span<const uint8_t> command, const TExchangeOptions& options = {});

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
    // Returns the port now in force. Ending replies early starts afresh from the settings file.
    TPort& AdoptPort(std::unique_ptr<TPort> port);
    // Whether serial replies end as soon as they are whole (the setting, unless this connection fell back).
    bool FastReplyEnd() const { return fastReplyEnd_ && !fastFallenBack_; }
    void SetFastReplyEnd(bool on) { fastReplyEnd_ = on; }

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
    enum class Mode { Normal, Probe, PreCommand };
    TReply Run(std::span<const uint8_t> command, const TExchangeOptions& options, Mode mode);
    // One attempt; returns 0 on success (reply validated) or the failure code.
    int Attempt(const TExchangeOptions& options, Mode mode, size_t frameLength, bool echoTest, int& received);
    int Receive(const TExchangeOptions& options, Mode mode, FrameLayout layout);
    int CheckReply(Mode mode, FrameLayout layout, int received);
    // Sends the pre-command; a refusal is the reply the caller gets.
    std::optional<TReply> SendPreCommand(const TExchangeOptions& options);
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
    TFrameEnd frameEnd_;
    bool fastReplyEnd_ = true;
    bool fastFallenBack_ = false;
    bool lastEndedEarly_ = false;
    uint32_t fastEndFallbacks_ = 0;
};

}  // namespace tsk
