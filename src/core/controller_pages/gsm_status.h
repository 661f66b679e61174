#pragma once
// What the GSM module tells about its work: the state record (current step, last test, profile), the status
// flags, the NTP synchronisation record, and the texts the test dialog shows for them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tsk {

inline constexpr size_t kModemStateSize = 6;
inline constexpr size_t kModemStatusSize = 2;
inline constexpr size_t kSyncStateSize = 20;

// Parameter 0x45 index 255 / 127 (read).
struct TModemStateRecord {
    uint8_t step = 0;      // code of the current transmission step
    uint8_t testCode = 0;  // code of the last test transmission
    uint16_t profile = 0;  // 0..3 profiles, 4 incoming SMS, 5 time synchronisation
    int16_t extra = 0;     // extra result number of test codes 168, 170, 174, 178

    static TModemStateRecord FromBytes(std::span<const uint8_t> bytes);  // kModemStateSize at least
    std::array<uint8_t, kModemStateSize> Bytes() const;
    friend bool operator==(const TModemStateRecord&, const TModemStateRecord&) = default;
};

// Parameter 0x45 index 253 / 125: the first two bytes.
struct TModemStatusFlags {
    uint16_t bits = 0;

    // Low byte.
    static constexpr uint16_t kConnected = 0x0001;
    static constexpr uint16_t kConnectionTcp = 0x0002;  // clear: CSD
    static constexpr uint16_t kError = 0x0004;
    static constexpr uint16_t kCsdIndicator = 0x0008;
    static constexpr uint16_t kTcpIndicator = 0x0010;
    static constexpr uint16_t kSmsIndicator = 0x0020;
    static constexpr uint16_t kNtpIndicator = 0x0040;
    static constexpr uint16_t kTestRunning = 0x0080;
    // High byte.
    static constexpr uint16_t kSending = 0x0100;
    static constexpr uint16_t kSendSms = 0x0200;
    static constexpr uint16_t kSendEmail = 0x0400;
    static constexpr uint16_t kSendTcp = 0x0800;
    static constexpr uint16_t kSendFtp = 0x1000;

    bool Has(uint16_t mask) const { return (bits & mask) != 0; }
    static TModemStatusFlags FromBytes(std::span<const uint8_t> bytes);  // kModemStatusSize at least
    std::array<uint8_t, kModemStatusSize> Bytes() const;
    friend bool operator==(const TModemStatusFlags&, const TModemStatusFlags&) = default;
};

// Second, minute, hour, day, month, year - 2000, binary.
using TSyncTime = std::array<uint8_t, 6>;

// Parameter 0x45 index 254 / 126 (read).
struct TSyncStateRecord {
    uint8_t successCode = 0;  // last successful synchronisation
    uint8_t attemptCode = 0;  // last attempt
    TSyncTime attemptTime{};
    TSyncTime clockBefore{};  // before the last successful correction
    TSyncTime clockAfter{};

    static TSyncStateRecord FromBytes(std::span<const uint8_t> bytes);  // kSyncStateSize at least
    std::array<uint8_t, kSyncStateSize> Bytes() const;
    friend bool operator==(const TSyncStateRecord&, const TSyncStateRecord&) = default;
};

// The text of a step code: "Успешно выполнено" for 0x80, "(ОШИБКА) " + the step's text for the error form
// of a step, "Неопределенный код!" for a code without a text.
std::string StepCodeText(uint8_t code);
// The test-code text, with " (" + extra + ")" for the codes that carry an extra number.
std::string TestCodeText(uint8_t code, int16_t extra);
// "Профиль 0".."Профиль 3", "Входящие SMS", "Синхронизация времени", empty above 5.
std::string ProfileNameText(uint16_t profile);
// Codes as the dialog shows them: 4 and 2 upper-case hex digits.
std::string Hex4(unsigned value);
std::string Hex2(unsigned value);
// "[dd-mm-yyyy hh:mm:ss] "
std::string SyncTimeText(const TSyncTime& time);
// The attempt line: its time, then the attempt code's text.
std::string SyncAttemptText(const TSyncStateRecord& sync);
// "[before]  =>  [after]"
std::string SyncCorrectionText(const TSyncStateRecord& sync);

// The signal-quality line appended to the collected modem text, or empty: when the text has '/' as its
// next-to-last character its last one names the radio access technology ("\nLTE (4G)" for 7, "\n?" for
// anything unknown).
std::string RadioTechnologyLine(std::string_view collected);
// The bytes of a modem text up to the first one outside 32..127.
std::string PrintableModemText(std::span<const uint8_t> bytes);

// How the test dialog's indicators show a set of status flags.
enum class TIndicatorColor { Face, Red, Green, Yellow, Cyan };
struct TModemIndicators {
    TIndicatorColor panel = TIndicatorColor::Face;
    TIndicatorColor csd = TIndicatorColor::Face;
    TIndicatorColor tcp = TIndicatorColor::Face;
    TIndicatorColor sms = TIndicatorColor::Face;
    TIndicatorColor ntp = TIndicatorColor::Face;
    TIndicatorColor send = TIndicatorColor::Face;
    std::string sendCaption = "SEND";
    friend bool operator==(const TModemIndicators&, const TModemIndicators&) = default;
};
TModemIndicators IndicatorsOf(TModemStatusFlags flags);

}  // namespace tsk
