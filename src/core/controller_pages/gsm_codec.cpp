/*
 * Converts each kind of GSM block between the page's values and the bytes the controller stores.
 * Texts go through CP1251 into zeroed fixed-size fields, and 16-bit words travel low byte first.
 * Encoders always fill the whole block. Decoders first copy a reply into a zeroed array of the
 * block's size through Field, so a short reply reads as trailing zeros instead of running past its
 * end. A password read from the controller keeps its own bytes, and only a newly typed one is
 * scrambled.
 */
#include "core/controller_pages/gsm_codec.h"

#include <algorithm>

#include "core/controller_pages/gsm_limits.h"
#include "core/text/cp1251.h"

namespace tsk {
namespace {

// The reply copied into a zeroed field of the block's size: missing bytes read as 0, extra ones are dropped.
template <size_t N>
std::array<uint8_t, N> Field(std::span<const uint8_t> reply) {
    std::array<uint8_t, N> field{};
    // Example: N = 2 and a one-byte reply {0x34} give {0x34, 0x00}; a five-byte reply keeps only
    // its first two bytes.
    std::copy_n(reply.begin(), std::min(N, reply.size()), field.begin());
    return field;
}

// The text of a field up to its first NUL; the byte at lastByte is taken as 0.
std::string FieldText(std::span<const uint8_t> bytes, size_t lastByte) {
    // The search stops at lastByte even when there is no NUL: 81 bytes of 'A' with lastByte 80
    // give 80 characters.
    const size_t n = std::min(bytes.size(), lastByte);
    const auto end = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), uint8_t{0});
    return Cp1251ToUtf8(std::string(bytes.begin(), end));
}

// The text in CP1251, at most kGsmTextMax bytes, at the start of field (which is zeroed).
void PutText(std::span<uint8_t> field, std::string_view utf8) {
    const std::string bytes = Utf8ToCp1251(utf8);
    // Bytes past kGsmTextMax are dropped and nothing else is written, so the field must already be
    // zeroed and at least kGsmTextMax bytes long. The NUL padding comes from that zeroing.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kGsmTextMax), field.begin());
}

}  // namespace

TGsmTextField EncodeGsmText(std::string_view utf8) {
    TGsmTextField field{};
    PutText(field, utf8);
    return field;
}

std::string DecodeGsmText(std::span<const uint8_t> reply) { return FieldText(reply, kGsmTextMax); }

TGsmHostBlock EncodeGsmHost(const TGsmHost& host) {
    TGsmHostBlock block{};
    std::copy_n(EncodeGsmWord(host.port).begin(), 2, block.begin());
    PutText(std::span(block).subspan(2), host.name);
    return block;
}

TGsmHost DecodeGsmHost(std::span<const uint8_t> reply) {
    TGsmHost host;
    host.port = DecodeGsmWord(reply);
    // A reply holding only the two port bytes leaves the name empty, and a shorter one also reads
    // the port as 0 in its missing bytes.
    if (reply.size() > 2) host.name = FieldText(reply.subspan(2), kGsmTextMax);
    return host;
}

TGsmRecipientBlock EncodeGsmRecipient(std::string_view address) {
    TGsmRecipientBlock block{};
    PutText(block, address);
    return block;
}

std::string DecodeGsmRecipient(std::span<const uint8_t> reply) {
    // At most kGsmRecipientSize - 1 bytes are searched, so the block's last byte is never part of
    // the text.
    return FieldText(reply, kGsmRecipientSize - 1);
}

TGsmTextField EncodeGsmPassword(const TGsmPassword& password, const TGsmScrambleKey& key, uint8_t base) {
    // A password read from the controller and not retyped is sent back byte for byte, with only
    // its final byte forced to 0. In that case key and base are not used.
    if (password.deviceBytes) {
        TGsmTextField field = *password.deviceBytes;
        field[kGsmTextMax] = 0;
        return field;
    }
    TGsmTextField field = EncodeGsmText(password.text);
    ScrambleGsmPassword(field, key, base);
    return field;
}

TGsmPassword DecodeGsmPassword(std::span<const uint8_t> reply) {
    TGsmPassword password;
    password.text = DecodeGsmText(reply);
    // Both forms are kept: the text for the editor, and the raw bytes so that an unchanged
    // password can be written back without being scrambled again.
    password.deviceBytes = Field<kGsmTextFieldSize>(reply);
    (*password.deviceBytes)[kGsmTextMax] = 0;
    return password;
}

std::array<uint8_t, 2> EncodeGsmWord(uint16_t value) {
    // Low byte first: 0x1234 gives {0x34, 0x12}.
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

uint16_t DecodeGsmWord(std::span<const uint8_t> reply) {
    const auto b = Field<2>(reply);
    // A one-byte reply {0x34} decodes as 0x0034, because the missing high byte reads as 0.
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

TGsmTimeoutBlock EncodeGsmTimeouts(const TGsmTimeouts& timeouts) {
    TGsmTimeoutBlock block{};
    // Word w lands at bytes 2w and 2w+1 of the block.
    for (size_t w = 0; w < timeouts.size(); ++w)
        std::copy_n(EncodeGsmWord(timeouts[w]).begin(), 2, block.begin() + 2 * w);
    return block;
}

TGsmTimeouts DecodeGsmTimeouts(std::span<const uint8_t> reply) {
    // Padding to the full block first keeps every two-byte subspan below in range, even for a
    // short reply.
    const auto block = Field<kGsmTimeoutBlockSize>(reply);
    TGsmTimeouts timeouts{};
    for (size_t w = 0; w < timeouts.size(); ++w)
        timeouts[w] = DecodeGsmWord(std::span(block).subspan(2 * w, 2));
    return timeouts;
}

TGsmRecordBlock EncodeGsmRecord(const TGsmRecord& record) { return record.bytes; }

TGsmRecord DecodeGsmRecord(std::span<const uint8_t> reply) { return {Field<kGsmRecordSize>(reply)}; }

uint8_t DecodeGsmSelector(std::span<const uint8_t> reply, size_t itemCount) {
    return SelectorItem(Field<1>(reply)[0], itemCount);
}

// Editor item 3 is sent as byte 2.
uint8_t EncodeCheckMethod(uint8_t item) { return static_cast<uint8_t>(item - 1); }

uint8_t DecodeCheckMethod(std::span<const uint8_t> reply) {
    // The stored byte is shifted up by one before the range check: byte 2 reads as item 3, and
    // byte 0xFF wraps to 0.
    return SelectorItem(static_cast<uint8_t>(Field<1>(reply)[0] + 1), kCheckMethodItems.size());
}

// Two's complement: -2 is sent as 0xFE, and DecodeUtcOffset turns 0xFE back into -2.
uint8_t EncodeUtcOffset(int8_t offset) { return static_cast<uint8_t>(offset); }

int8_t DecodeUtcOffset(std::span<const uint8_t> reply) { return static_cast<int8_t>(Field<1>(reply)[0]); }

std::array<uint8_t, kDlmsAddressSize> EncodeDlmsAddresses(const TGsmProtocolAddresses& addresses) {
    const auto logical = EncodeGsmWord(addresses.dlmsLogical);
    const auto physical = EncodeGsmWord(addresses.dlmsPhysical);
    // Logical 0x0102 and physical 0x0304 give {0x02, 0x01, 0x04, 0x03}.
    return {logical[0], logical[1], physical[0], physical[1]};
}

void DecodeDlmsAddresses(std::span<const uint8_t> reply, TGsmProtocolAddresses& addresses) {
    const auto b = Field<kDlmsAddressSize>(reply);
    addresses.dlmsLogical = DecodeGsmWord(std::span(b).subspan(0, 2));
    addresses.dlmsPhysical = DecodeGsmWord(std::span(b).subspan(2, 2));
}

}  // namespace tsk
