#pragma once
// Where each setting of the GSM module travels: every block is parameter 0x45 with an index byte that
// names the block and the module slot. Sizes are the bytes written; the codec (gsm_codec.h) builds and
// takes apart the payloads.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tsk {

inline constexpr uint8_t kParamGsm = 0x45;
// The GSS network address (index 0, one byte) and the DLMS addresses (index 1, logical then physical u16).
inline constexpr uint8_t kParamProtocolAddress = 0x15;
inline constexpr uint8_t kGssAddressIndex = 0;
inline constexpr uint8_t kDlmsAddressIndex = 1;

inline constexpr size_t kGsmSlotCount = 2;
inline constexpr size_t kGsmRecipientCount = 4;

// Text fields: at most 80 characters in an 81-byte field whose last byte is always 0.
inline constexpr size_t kGsmTextMax = 80;
inline constexpr size_t kGsmTextFieldSize = 81;
// SMTP and NTP server blocks: u16 port, then an 81-byte host-name field.
inline constexpr size_t kGsmHostBlockSize = 2 + kGsmTextFieldSize;
// A recipient address goes out as 82 bytes; the text is still at most 80 characters.
inline constexpr size_t kGsmRecipientSize = 82;
inline constexpr size_t kGsmRecordSize = 30;  // profile flags and selection records
inline constexpr size_t kGsmTimeoutCount = 8;
inline constexpr size_t kGsmTimeoutBlockSize = 2 * kGsmTimeoutCount;
inline constexpr size_t kGssAddressSize = 1;
inline constexpr size_t kDlmsAddressSize = 4;

// The indexes of the blocks that exist once per module slot.
struct TGsmSlotIndexes {
    uint8_t smtpServer;  // port + host name
    uint8_t smtpUser;
    uint8_t smtpPassword;  // scrambled
    uint8_t senderName;
    uint8_t senderEmail;
    uint8_t apn;
    uint8_t apnUser;
    uint8_t apnPassword;    // scrambled
    uint8_t tcpServerPort;  // u16
    uint8_t timeouts;       // 8 x u16
    uint8_t ntpServer;      // port + host name
    uint8_t utcOffset;      // s8
    uint8_t secureSmtp;     // u8
    uint8_t radioAccess;    // u8
    uint8_t checkMethod;    // u8, editor index - 1
    uint8_t profile0Flags;  // the profile-0 flags that hold the slot's mode bits
    // Read-only information and status.
    uint8_t modemId;
    uint8_t imei;
    uint8_t imsi;
    uint8_t ccid;
    uint8_t signalQuality;
    uint8_t modemState;  // read: the state record; write one byte: test transmission to that recipient
    uint8_t statusFlags;
    uint8_t syncState;  // read: the sync record; write kGsmStartSync: synchronise now
    uint8_t restart;    // write with no data: restart the modem
};

inline constexpr std::array<TGsmSlotIndexes, kGsmSlotCount> kGsmSlotIndexes = {{
    {128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 152, 241, 244, 1,  //
     250, 230, 231, 232, 251, 255, 253, 254, 240},
    {140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 153, 113, 116, 9,  //
     122, 102, 103, 104, 123, 127, 125, 126, 112},
}};

inline constexpr uint8_t kGsmStartSync = 0xCC;

// The blocks of recipient / profile k (0..3). Profile flags of profile 0 of slot 1 are
// kGsmSlotIndexes[1].profile0Flags.
constexpr uint8_t GsmRecipientIndex(size_t k) { return static_cast<uint8_t>(2 * k); }
constexpr uint8_t GsmProfileFlagsIndex(size_t k) { return static_cast<uint8_t>(2 * k + 1); }
constexpr uint8_t GsmMeterSelectionIndex(size_t k) { return static_cast<uint8_t>(17 + 2 * k); }
constexpr uint8_t GsmSecondSelectionIndex(size_t k) { return static_cast<uint8_t>(33 + 2 * k); }
constexpr uint8_t GsmControllerSelectionIndex(size_t k) { return static_cast<uint8_t>(49 + 2 * k); }

}  // namespace tsk
