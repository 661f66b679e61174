#pragma once
// The device command layer: the one object through which the program talks to the controller or to the
// meter behind it. It builds the few command types the devices know, runs them through the exchange
// engine, turns a refusal into TDeviceException and offers identification, the software version, the
// password dialogue and the password change on top of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/protocol/connection.h"
#include "core/protocol/device_exception.h"
#include "core/protocol/exchange_request.h"

namespace tsk {

// Command bytes. A read is kReadCommandBase + 16 x phase.
inline constexpr uint8_t kReadCommandBase = 0x03;
inline constexpr uint8_t kWriteCommand = 0x10;
inline constexpr uint8_t kPasswordCommand = 0x1F;
inline constexpr uint8_t kEndSessionCommand = 0x20;

// Parameters the device layer itself uses.
inline constexpr uint8_t kParamDeviceType = 0;
// The identity and interface parameters every device has (controller and meter alike).
inline constexpr uint8_t kParamTypeText = 0x11;     // 16 bytes of text
inline constexpr uint8_t kParamSerialText = 0x12;   // 10 bytes of text
inline constexpr uint8_t kParamReleaseDate = 0x13;  // DeviceDateTime
inline constexpr uint8_t kParamSoftwareVersion =
    0x14;  // index 0 version; the controller: 1 computed, 2 stored CRC
inline constexpr uint8_t kParamNetAddress = 0x15;  // index 0: one byte
inline constexpr uint8_t kParamUserId = 0x16;      // 8 bytes of text
inline constexpr uint8_t kParamInterface = 0x17;   // index = port; a six-byte interface record
inline constexpr uint8_t kParamPassword = 37;

// Kinds Identify() reports.
inline constexpr int kDeviceKindController = 7;  // the GSM/GPRS controller, type word 0x0003
inline constexpr int kDeviceKindUnknown = 100;

// Authorize() flags.
inline constexpr uint8_t kAuthDefaultMain = 0x01;        // try the factory password as the main one
inline constexpr uint8_t kAuthDefaultAdditional = 0x02;  // then as the additional one
inline constexpr uint8_t kAuthAskMain = 0x04;            // ask and try the answer as the main password
inline constexpr uint8_t kAuthAskAdditional = 0x08;      // ask and try the answer as the additional one
inline constexpr uint8_t kAuthAdditionalOnly = 0x80;     // with kAuthAskAdditional: ask for that one only

inline constexpr size_t kPasswordLength = 8;
inline constexpr char kFactoryPassword[] = "24681357";

// The kind of a device type word: 7 for the controller, 1..6 for the meters, 100 for anything else.
int DeviceKindOfType(uint16_t deviceType);

// The 8 bytes a password is sent as: fitted to 8 characters, in CP1251.
std::string PasswordBytes(std::string_view password);

class TDevice {
   public:
    TDevice();
    ~TDevice();
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    TConnection& Connection() { return *connection_; }
    const TConnection& Connection() const { return *connection_; }

    // Type word read by the last Identify().
    uint16_t DeviceType() const { return deviceType_; }
    // Reply data of the last command. It points into the connection's receive buffer and stays valid
    // until the next exchange on this device, which overwrites it: copy what you need at once. The byte
    // after the data is 0. Before the first reply and after a failed exchange it is empty, since the
    // receive buffer then no longer holds a reply.
    std::span<const uint8_t> LastReply() const { return lastReply_; }

    // The phase a read asks for: 0 the sum, 1..3 phase A..C. Raises std::out_of_range outside 0..3.
    int Phase() const { return phase_; }
    void SetPhase(int phase);
    uint8_t ReadCommand() const { return static_cast<uint8_t>(kReadCommandBase + 16 * phase_); }

    // The command operations. Each shows its text in the wait window when one is open, exchanges the
    // command and returns LastReply(); a non-zero status raises TDeviceException after LastReply() has
    // been updated. Transport failures raise TError. timeoutMs 0 is the port's own reply time-out.
    std::span<const uint8_t> ReadParameter(uint8_t parameter, int32_t timeoutMs = 0);
    std::span<const uint8_t> ReadParameterIndexed(uint8_t parameter, uint8_t index);
    // count data bytes follow command, parameter and index. A command that cannot fit a frame raises
    // TError before anything is sent.
    std::span<const uint8_t> Command(uint8_t command, uint8_t parameter, uint8_t index, const uint8_t* data,
                                     size_t count, int32_t timeoutMs = 0);
    std::span<const uint8_t> WriteParameter(uint8_t parameter, uint8_t index, const uint8_t* data, size_t count,
                                            int32_t timeoutMs = 0);
    // level 0 main, 1 additional; the password is fitted to 8 characters. True when accepted, false when
    // the device answers "Аргумент недоступен" (a wrong password); any other refusal raises TError.
    bool EnterPassword(uint8_t level, std::string_view password);
    // Ends the password session. Its successful reply is byte-identical to the command, so the echo test is
    // off for this one exchange.
    void EndSession();

    // Reads the type word (parameter 0) and returns its kind; a device without parameter 0 is kind 100.
    // Other refusals raise TError with their message.
    int Identify();
    // Parameter 20: the ASCII digits among its first four bytes, folded into a decimal number.
    int ReadSoftwareVersion();
    // The password dialogue (kAuth* flags; 0 does nothing). Raises TDeviceException 4 when no password
    // was accepted and no more may be asked, or when the user cancels the prompt.
    void Authorize(uint8_t flags);
    // Writes a new password (parameter 37) after authorizing at its level, then ends the session. An empty
    // newPassword asks the user for the password and its level; cancelling that changes nothing.
    void ChangePassword(std::string_view newPassword);

    void SetControllerMode(bool on) { connection_->SetControllerMode(on); }
    bool ControllerMode() const { return connection_->ControllerMode(); }

    // Opens a whole profile line; returns the port's Open result (a modem's idle hang-up seconds, else 0).
    int Connect(const std::string& profileText);
    void Disconnect();
    static uint8_t ProfileAddress(const std::string& profileText);
    static std::string WithProfileAddress(const std::string& profileText, int address);

    ExchangeStatistics Statistics() const { return connection_->Statistics(); }
    void ResetStatistics() { connection_->ResetStatistics(); }

   private:
    std::span<const uint8_t> Run(std::span<const uint8_t> command, int32_t timeoutMs, const char* waitText);

    uint16_t deviceType_ = 0;
    std::unique_ptr<TConnection> connection_;
    std::span<const uint8_t> lastReply_;
    int phase_ = 0;
};

}  // namespace tsk
