/*
 * Applies the editor's rules to GSM page values. It clamps the timeouts before a write and turns
 * edit texts into numbers of the field's width, using a fallback per edit. It also picks the SMTP
 * port that a secure mode implies, and finds texts that CP1251 cannot carry or that are too long
 * for their field.
 */
#include "core/controller_pages/gsm_limits.h"

#include "core/text/cp1251.h"
#include "core/text/integer_text.h"

namespace tsk {

void ApplyTimeoutLimits(TGsmTimeouts& t) {
    // Example: a repeat time-out of 30 is raised to 60.
    uint16_t& repeat = At(t, TGsmTimeout::RepeatAfterError);
    if (repeat < kMinRepeatAfterError) repeat = kMinRepeatAfterError;
    for (const TGsmTimeout w : {TGsmTimeout::NoExchange, TGsmTimeout::ModemRestart}) {
        uint16_t& value = At(t, w);
        // A zero is left as it is; 5 becomes 10, and 25 stays 25.
        if (value != 0 && value < kMinNonZeroTimeout) value = kMinNonZeroTimeout;
    }
    uint16_t& low = At(t, TGsmTimeout::ClockDiffMin);
    // The lower bound is raised before the upper one is compared with it: 0 and 0 become 1 and 1,
    // and 30 with 20 becomes 30 and 30.
    if (low < kMinClockDiff) low = kMinClockDiff;
    uint16_t& high = At(t, TGsmTimeout::ClockDiffMax);
    if (high < low) high = low;
}

int64_t ParseGsmNumber(std::string_view text, int64_t fallback) {
    const auto value = ParseDecimalInt(text);
    // The fallback is used whenever ParseDecimalInt gives no value.
    return value ? *value : fallback;
}

uint16_t ParseGsmWord(std::string_view text, uint16_t fallback) {
    // The cast wraps to 16 bits: "65536" gives 0 and "-1" gives 65535.
    return static_cast<uint16_t>(ParseGsmNumber(text, fallback));
}

uint8_t ParseGsmByte(std::string_view text, uint8_t fallback) {
    return static_cast<uint8_t>(ParseGsmNumber(text, fallback));
}

int8_t ParseUtcOffset(std::string_view text) {
    // The value is wrapped through an unsigned byte: "200" gives -56, and "-2" gives -2.
    return static_cast<int8_t>(static_cast<uint8_t>(ParseGsmNumber(text, kUtcOffsetFallback)));
}

std::string UtcOffsetText(int8_t offset) {
    // std::to_string supplies the minus sign, so only values from 0 up get a "+": 0 gives "+0".
    return (offset >= 0 ? "+" : "") + std::to_string(static_cast<int>(offset));
}

uint16_t SmtpPortForMode(uint8_t secureSmtp) {
    switch (static_cast<TSecureSmtp>(secureSmtp)) {
        case TSecureSmtp::Ssl: return 465;
        case TSecureSmtp::StartTls: return 587;
        // Any other byte, including values outside the enumeration, gives 25.
        default: return 25;
    }
}

uint16_t ParseSmtpPort(std::string_view text, uint8_t secureSmtp) {
    const auto value = ParseDecimalInt(text);
    // front() is reached only after a successful parse, so the text is not empty there. An
    // explicit sign is refused even though it parses, so "+25" and "70000" both give the mode's
    // port.
    if (!value || *value < 0 || *value > 0xFFFF || text.front() == '-' || text.front() == '+') {
        return SmtpPortForMode(secureSmtp);
    }
    return static_cast<uint16_t>(*value);
}

std::string GsmTextProblem(const TGsmSettings& settings) {
    const auto lacking = [](const std::string& text) {
        bool lossy = false;
        // Only the lossy flag is used; the converted text is thrown away.
        Utf8ToCp1251(text, &lossy);
        return lossy;
    };
    const auto problem = [](std::string field, size_t module) {
        // Module 0 gets no suffix, and module 1 is shown as "(модуль 2)".
        if (module > 0) field += " (модуль " + std::to_string(module + 1) + ")";
        return "В поле «" + field + "» есть символы, которых нет в кодировке Windows-1251";
    };
    for (size_t m = 0; m < settings.modules.size(); ++m) {
        const TGsmModuleBlock& b = settings.modules[m];
        const std::pair<const char*, const std::string*> fields[] = {
            {"Точка доступа", &b.apn},
            {"Пользователь (APN)", &b.apnUser},
            {"Пароль (APN)", &b.apnPassword.text},
            {"Сервер SMTP", &b.smtpServer},
            {"Пользователь (SMTP)", &b.smtpUser},
            {"Пароль (SMTP)", &b.smtpPassword.text},
            {"Имя отправителя", &b.senderName},
            {"E-Mail отправителя", &b.senderEmail},
            {"Сервер NTP", &b.ntpServer},
        };
        // Modules are scanned in order, and the first lossy field ends the whole check.
        for (const auto& [caption, text] : fields) {
            if (lacking(*text)) return problem(caption, m);
        }
    }
    for (size_t k = 0; k < settings.recipients.size(); ++k) {
        // Recipients are named by their zero-based index and never get a module suffix.
        if (lacking(settings.recipients[k].address)) return problem("Профиль " + std::to_string(k), 0);
    }
    return {};
}

std::string FitGsmText(std::string_view utf8, size_t maxChars) {
    std::string bytes = Utf8ToCp1251(utf8);
    // A text that fits is returned as typed, without conversion. A text that is cut comes back as
    // the round trip of its first maxChars CP1251 bytes.
    if (bytes.size() <= maxChars) return std::string(utf8);
    bytes.resize(maxChars);
    return Cp1251ToUtf8(bytes);
}

}  // namespace tsk
