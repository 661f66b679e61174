#pragma once
// What the editor of the GSM page may take: the length of each edit, the fallback of each numeric edit
// whose text is not a number, the timeout captions and the limits a write applies, the SMTP port rule.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/controller_pages/gsm_settings.h"

namespace tsk {

// Longest text of each edit, in characters.
inline constexpr size_t kGsmEditMaxText = kGsmTextMax;  // APN, users, servers, sender, recipient address
inline constexpr size_t kGsmEditMaxPassword = 79;       // both password edits
inline constexpr size_t kGsmEditMaxNumber = 5;          // ports, timeouts, UTC, DLMS addresses
inline constexpr size_t kGsmEditMaxClients = 2;         // "Максимум TCP-клиентов:"
inline constexpr size_t kGsmEditMaxGss = 3;             // "Сет.адр.:"

// One word of the timeout block as the editor shows it.
struct TGsmTimeoutField {
    const char* caption;
    uint16_t initial;   // the edit's initial value
    uint16_t fallback;  // stored when the edit's text is not a number
    size_t maxChars;
};

inline constexpr std::array<TGsmTimeoutField, kGsmTimeoutCount> kGsmTimeoutFields = {{
    {"Таймаут повтора по ошибке, c:", 300, 300, kGsmEditMaxNumber},
    {"Таймаут отсутствия обмена, c:", 60, 10, kGsmEditMaxNumber},
    {"Таймаут перезапуска модема, c:", 1800, 1800, kGsmEditMaxNumber},
    {"Таймаут проверки SMS, c:", 60, 10, kGsmEditMaxNumber},
    {"Таймаут синхронизации, ч:", 24, 24, kGsmEditMaxNumber},
    {"Корректировать часы, если разница во времени больше", 1, 1, kGsmEditMaxNumber},
    {"с  и меньше", 60, 60, kGsmEditMaxNumber},
    {"Максимум TCP-клиентов:", 1, 1, kGsmEditMaxClients},
}};
inline constexpr const char* kModemRestartHint = "Таймаут безусловного перезапуска GSM-модема";

// Limits applied on write: the repeat time-out at least 60 s; the no-exchange and restart time-outs 0 or at
// least 10 s; the lower clock difference at least 1 s, the upper one not below the lower one.
inline constexpr uint16_t kMinRepeatAfterError = 60;
inline constexpr uint16_t kMinNonZeroTimeout = 10;
inline constexpr uint16_t kMinClockDiff = 1;
void ApplyTimeoutLimits(TGsmTimeouts& timeouts);

// Fallbacks of the other numeric edits.
inline constexpr uint16_t kNtpPortFallback = 123;
inline constexpr int8_t kUtcOffsetFallback = 3;
inline constexpr uint16_t kTcpServerPortFallback = 0;
inline constexpr uint16_t kTcpServerPortOn = 10001;  // put into the edit when "Режим TCP-сервера" is checked

// The decimal number of an edit ('-' allowed in front), wrapped to the field's width (u16 or u8 as the
// caller casts it); fallback when the text is not a number.
int64_t ParseGsmNumber(std::string_view text, int64_t fallback);
uint16_t ParseGsmWord(std::string_view text, uint16_t fallback);
uint8_t ParseGsmByte(std::string_view text, uint8_t fallback);
int8_t ParseUtcOffset(std::string_view text);  // fallback +3
// "+3", "-2", "+0".
std::string UtcOffsetText(int8_t offset);

// The SMTP port a secure mode implies: 465 SSL, 587 STARTTLS, 25 otherwise.
uint16_t SmtpPortForMode(uint8_t secureSmtp);
// A typed SMTP port: a number 0..65535, else the mode's port.
uint16_t ParseSmtpPort(std::string_view text, uint8_t secureSmtp);

// The first text of the image that holds a character CP1251 lacks (it would reach the controller as '?'):
// "В поле «Точка доступа» есть символы, которых нет в кодировке Windows-1251"; empty when every text is
// whole.
std::string GsmTextProblem(const TGsmSettings& settings);

// A text cut to at most maxChars CP1251 characters (a character CP1251 lacks counts as one, sent as '?').
std::string FitGsmText(std::string_view utf8, size_t maxChars = kGsmTextMax);

}  // namespace tsk
