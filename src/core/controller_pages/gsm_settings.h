#pragma once
// The settings image of the GSM module page: both module slots, the four recipients with their profile and
// selection records, and the protocol addresses. Plain data; texts are UTF-8 and at most kGsmTextMax
// CP1251 characters (FitGsmText). The page reads it from the controller and writes it back with the
// operations of gsm_page.h; the editor changes it field by field (gsm_limits.h has the limits and the
// fallbacks of the edits).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/controller_pages/gsm_blocks.h"

namespace tsk {

// Selector items, in the order of the values the controller stores.
inline constexpr std::array<const char*, 3> kSecureSmtpItems = {"нет", "SSL", "STARTTLS"};
inline constexpr std::array<const char*, 5> kRadioAccessItems = {"авто", "2G", "3G", "4G", "5G"};
// The controller's byte is the item index minus one (0xFF for "-").
inline constexpr std::array<const char*, 5> kCheckMethodItems = {"-", "none/def", "PAP", "CHAP", "PAP/CHAP"};
inline constexpr std::array<const char*, 4> kSmtpPortItems = {"25", "465", "587", "2525"};

enum class TSecureSmtp : uint8_t { None = 0, Ssl = 1, StartTls = 2 };

// A password as the page holds it. text is what the editor shows and what a write scrambles and sends.
// A password that came from the controller and was not edited since is written back exactly as the
// controller gave it (deviceBytes), so reading and writing a module never scrambles a password twice, and
// after a write the plain text is wiped while the controller keeps its password.
struct TGsmPassword {
    std::string text;
    std::optional<std::array<uint8_t, kGsmTextFieldSize>> deviceBytes;

    // The editor's setter: a typed password replaces whatever the controller had.
    void SetText(std::string utf8) {
        text = std::move(utf8);
        deviceBytes.reset();
    }
    friend bool operator==(const TGsmPassword&, const TGsmPassword&) = default;
};

// The timeout block, eight u16 words in wire order.
enum class TGsmTimeout : size_t {
    RepeatAfterError = 0,  // s
    NoExchange = 1,        // s
    ModemRestart = 2,      // s
    SmsCheck = 3,          // s
    SyncPeriod = 4,        // h
    ClockDiffMin = 5,      // s
    ClockDiffMax = 6,      // s
    MaxTcpClients = 7,     // count
};
using TGsmTimeouts = std::array<uint16_t, kGsmTimeoutCount>;

constexpr uint16_t& At(TGsmTimeouts& t, TGsmTimeout w) { return t[static_cast<size_t>(w)]; }
constexpr uint16_t At(const TGsmTimeouts& t, TGsmTimeout w) { return t[static_cast<size_t>(w)]; }

// The text and number block of one module slot.
struct TGsmModuleBlock {
    uint16_t smtpPort = 25;
    std::string smtpServer;
    std::string smtpUser;
    TGsmPassword smtpPassword;
    std::string senderName;
    std::string senderEmail;
    std::string apn;
    std::string apnUser;
    TGsmPassword apnPassword;
    uint16_t tcpServerPort = 0;  // 0: TCP server off
    TGsmTimeouts timeouts = {300, 60, 1800, 60, 24, 1, 60, 1};
    uint16_t ntpPort = 123;
    std::string ntpServer = "pool.ntp.org";
    int8_t utcOffset = 3;
    uint8_t secureSmtp = 0;   // index into kSecureSmtpItems
    uint8_t radioAccess = 1;  // index into kRadioAccessItems
    uint8_t checkMethod = 0;  // index into kCheckMethodItems

    friend bool operator==(const TGsmModuleBlock&, const TGsmModuleBlock&) = default;
};

// A 30-byte record: profile flags or a selection record. Words are little-endian u32; word 7 is the low
// half only (bytes 28..29).
struct TGsmRecord {
    std::array<uint8_t, kGsmRecordSize> bytes{};

    static constexpr size_t kWordCount = 8;
    uint32_t Word(size_t w) const;
    void SetWord(size_t w, uint32_t value);  // word 7 keeps the low 16 bits
    bool Has(size_t w, uint32_t mask) const { return (Word(w) & mask) != 0; }
    void Set(size_t w, uint32_t mask, bool on) { SetWord(w, on ? Word(w) | mask : Word(w) & ~mask); }
    void Toggle(size_t w, uint32_t mask) { SetWord(w, Word(w) ^ mask); }

    friend bool operator==(const TGsmRecord&, const TGsmRecord&) = default;
};

// Bits of the profile flag word (word 0 of a profile-flags record).
inline constexpr uint32_t kProfileEnabled = 0x00000100;  // "Разрешение профиля"
inline constexpr uint32_t kProfileIncomingSms = 0x00000200;  // "Обработка входящих SMS", profile 0 only
inline constexpr uint32_t kProfileRouting = 0x00002000;  // "Маршрутизация на основной интерфейс"
inline constexpr uint32_t kProfileNtpSync = 0x00100000;  // "Синхронизация времени на сервере NTP:"
inline constexpr uint32_t kProfileModemCalls = 0x00200000;  // "Разрешение модемных соединений"
inline constexpr uint32_t kProfileModeBits =
    kProfileIncomingSms | kProfileRouting | kProfileNtpSync | kProfileModemCalls;
inline constexpr uint32_t kProfileKindMask = 0x0F000000;     // bits 24..27
inline constexpr uint32_t kProfileKindDefault = 0x01000000;  // set on write when bits 24..27 are clear

// Word 0 of a meter-data selection record: the direction item "P, E" (bit 24); bit 26 is the other one.
inline constexpr uint32_t kSelectionDirectionPE = 0x01000000;
inline constexpr uint32_t kSelectionDirectionOther = 0x04000000;

// One recipient (= one profile).
struct TGsmRecipient {
    std::string address;  // phone number, IP, FTP or e-mail address
    TGsmRecord flags;
    TGsmRecord meterSelection;       // tab "ДЛ-404"
    TGsmRecord secondSelection;      // carried unchanged
    TGsmRecord controllerSelection;  // tab "Контроллер"

    friend bool operator==(const TGsmRecipient&, const TGsmRecipient&) = default;
};

struct TGsmProtocolAddresses {
    uint8_t gss = 0;
    uint16_t dlmsLogical = 0;
    uint16_t dlmsPhysical = 0;
    friend bool operator==(const TGsmProtocolAddresses&, const TGsmProtocolAddresses&) = default;
};

struct TGsmSettings {
    std::array<TGsmModuleBlock, kGsmSlotCount> modules;  // not "slots": a Qt keyword
    std::array<TGsmRecipient, kGsmRecipientCount> recipients;
    TGsmRecord slot1Profile0Flags;  // slot 1 has one profile (index 9)
    TGsmProtocolAddresses addresses;
    // Whether the controller has the protocol addresses (firmware number mod 100 >= 10); the editor leaves
    // their edits empty otherwise.
    bool hasProtocolAddresses = false;

    // The profile-0 flags that hold the mode bits of a slot.
    TGsmRecord& ModeFlags(size_t slot) { return slot == 0 ? recipients[0].flags : slot1Profile0Flags; }
    const TGsmRecord& ModeFlags(size_t slot) const {
        return slot == 0 ? recipients[0].flags : slot1Profile0Flags;
    }

    friend bool operator==(const TGsmSettings&, const TGsmSettings&) = default;
};

// The image of a new page: empty recipients and records, both slots with the editor's initial values.
inline TGsmSettings InitialGsmSettings() { return {}; }

// "Очистить" of recipient k: address, flags and its three selection records zeroed; recipient 0 keeps its
// mode bits.
void ClearGsmRecipient(TGsmSettings& settings, size_t k);

// The flag and selection rules a write applies to the records of profile k before sending them.
TGsmRecord ProfileFlagsToWrite(const TGsmRecord& flags, size_t k);
TGsmRecord MeterSelectionToWrite(const TGsmRecord& selection);

// The selector item of a stored value: values beyond the list show item 0.
constexpr uint8_t SelectorItem(uint8_t value, size_t itemCount) { return value < itemCount ? value : 0; }

}  // namespace tsk
