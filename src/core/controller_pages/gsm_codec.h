#pragma once
// The payload of each kind of GSM block, both ways. Encoders give exactly the bytes written; decoders take
// a reply of any length: a fixed-size value needs at least kMin... bytes (the reader checks that before
// decoding, gsm_read.h), a text ends at its first NUL or at the end of the reply.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/controller_pages/gsm_blocks.h"
#include "core/controller_pages/gsm_password.h"
#include "core/controller_pages/gsm_settings.h"

namespace tsk {

using TGsmTextField = std::array<uint8_t, kGsmTextFieldSize>;
using TGsmHostBlock = std::array<uint8_t, kGsmHostBlockSize>;
using TGsmRecipientBlock = std::array<uint8_t, kGsmRecipientSize>;
using TGsmTimeoutBlock = std::array<uint8_t, kGsmTimeoutBlockSize>;
using TGsmRecordBlock = std::array<uint8_t, kGsmRecordSize>;

// Shortest reply each kind of fixed-size block may have.
inline constexpr size_t kMinWordReply = 2;  // TCP-server port; the port of a host block
inline constexpr size_t kMinByteReply = 1;  // UTC offset, secure mode, radio access, check method, GSS
inline constexpr size_t kMinTimeoutReply = kGsmTimeoutBlockSize;
inline constexpr size_t kMinRecordReply = kGsmRecordSize;
inline constexpr size_t kMinDlmsReply = kDlmsAddressSize;

// A plain text block: the text in an 81-byte field padded with NULs, byte 80 always 0.
TGsmTextField EncodeGsmText(std::string_view utf8);
std::string DecodeGsmText(std::span<const uint8_t> reply);

// SMTP and NTP server blocks: u16 port and an 81-byte host-name field (83 bytes).
struct TGsmHost {
    uint16_t port = 0;
    std::string name;
    friend bool operator==(const TGsmHost&, const TGsmHost&) = default;
};
TGsmHostBlock EncodeGsmHost(const TGsmHost& host);
TGsmHost DecodeGsmHost(std::span<const uint8_t> reply);

// A recipient address: 82 bytes, the text at most 80 characters.
TGsmRecipientBlock EncodeGsmRecipient(std::string_view address);
std::string DecodeGsmRecipient(std::span<const uint8_t> reply);

// A password block. key and base are used only for a password typed since it came from the controller.
TGsmTextField EncodeGsmPassword(const TGsmPassword& password, const TGsmScrambleKey& key, uint8_t base);
TGsmPassword DecodeGsmPassword(std::span<const uint8_t> reply);

std::array<uint8_t, 2> EncodeGsmWord(uint16_t value);
uint16_t DecodeGsmWord(std::span<const uint8_t> reply);

TGsmTimeoutBlock EncodeGsmTimeouts(const TGsmTimeouts& timeouts);
TGsmTimeouts DecodeGsmTimeouts(std::span<const uint8_t> reply);

TGsmRecordBlock EncodeGsmRecord(const TGsmRecord& record);
TGsmRecord DecodeGsmRecord(std::span<const uint8_t> reply);

// One-byte selector values: the stored value, out-of-range values read as item 0.
uint8_t DecodeGsmSelector(std::span<const uint8_t> reply, size_t itemCount);
// The check method: the controller's byte is the editor item minus one.
uint8_t EncodeCheckMethod(uint8_t item);
uint8_t DecodeCheckMethod(std::span<const uint8_t> reply);

uint8_t EncodeUtcOffset(int8_t offset);
int8_t DecodeUtcOffset(std::span<const uint8_t> reply);

// Parameter 0x15: index 0 the GSS address, index 1 the DLMS logical then physical address.
std::array<uint8_t, kDlmsAddressSize> EncodeDlmsAddresses(const TGsmProtocolAddresses& addresses);
void DecodeDlmsAddresses(std::span<const uint8_t> reply, TGsmProtocolAddresses& addresses);

}  // namespace tsk
