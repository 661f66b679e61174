/*
 * Decodes the GSM module's state, status and time-sync records from their little-endian byte
 * layouts, encodes them back, and turns their codes and flags into the texts and indicator colours
 * the test dialog shows. Step codes map to texts through a table lookup. A set top bit marks the
 * error form of a step, which StepCodeText accepts only for steps that have one. TestCodeText and
 * the sync texts build on StepCodeText. IndicatorsOf derives every lamp and the send caption from
 * the status bits alone, and no function keeps state between calls.
 */
#include "core/controller_pages/gsm_status.h"

#include <algorithm>
#include <cstdio>

namespace tsk {
namespace {

struct TStepText {
    uint8_t code;
    const char* text;
};

// Steps of the module (codes below 0x80).
constexpr TStepText kStepTexts[] = {
    {0x00, "Исходное состояние"},
    {0x01, "Ожидание выполнения тестовой посылки"},
    {0x02, "Перезапуск GSM-модуля"},
    {0x03, "Ручной запуск синхронизации времени NTP"},
    {0x05, "Готовность"},
    {0x08, "Режим TCP-сервера"},
    {0x0F, "Функция недоступна"},
    {0x10, "Блокировка входящей связи"},
    {0x30, "Блокировка входящей связи"},
    {0x60, "Блокировка входящей связи"},
    {0x11, "Установка формата SMS"},
    {0x31, "Установка формата SMS"},
    {0x12, "Передача сообщения SMS"},
    {0x20, "Разбор строки адреса E-Mail"},
    {0x21, "Очистка SMTP-профиля"},
    {0x22, "Установка адреса SMTP-сервера"},
    {0x23, "Установка конфигурации SMTP-сервера"},
    {0x24, "Установка имени пользователя SMTP-сервера"},
    {0x25, "Установка пароля пользователя SMTP-сервера"},
    {0x26, "Установка имени отправителя"},
    {0x27, "Установка адреса E-Mail отправителя"},
    {0x28, "Установка адреса получателя"},
    {0x29, "Установка темы письма"},
    {0x2A, "Установка тела сообщения"},
    {0x2B, "Настройка конфигурации GPRS"},
    {0x41, "Настройка конфигурации GPRS"},
    {0x51, "Настройка конфигурации GPRS"},
    {0x61, "Настройка конфигурации GPRS"},
    {0x71, "Настройка конфигурации GPRS"},
    {0x2C, "Установка конфигурации DNS"},
    {0x45, "Установка конфигурации DNS"},
    {0x73, "Установка конфигурации DNS"},
    {0x2D, "Установка профиля GPRS"},
    {0x42, "Установка профиля GPRS"},
    {0x55, "Установка профиля GPRS"},
    {0x62, "Установка профиля GPRS"},
    {0x72, "Установка профиля GPRS"},
    {0x2E, "Передача сообщения E-Mail"},
    {0x2F, "Настройка SSL"},
    {0x32, "Поиск входящих SMS"},
    {0x33, "Чтение входящей SMS"},
    {0x34, "Передача ответной SMS"},
    {0x35, "Удаление входящей SMS"},
    {0x43, "Установка режима одного клиента"},
    {0x52, "Установка режима одного клиента"},
    {0x44, "Установка непрозрачного режима"},
    {0x46, "Установка параметров TCP-соединения"},
    {0x47, "Открытие TCP-соединения"},
    {0x48, "Определение параметров сессий"},
    {0x4A, "Определение параметров сессий"},
    {0x49, "Передача данных по TCP-соединению"},
    {0x4B, "Закрытие TCP-соединения"},
    {0x53, "Установка прозрачного режима"},
    {0x54, "Установка порта сервера"},
    {0x56, "Запуск TCP-сервера"},
    {0x57, "Запрос IP-адреса"},
    {0x63, "Запрос времени NTP"},
    {0x64, "Чтение времени модема"},
    {0x65, "Время скорректировано успешно"},
    {0x66, "Некорректный формат времени модема"},
    {0x67, "Неверное значение времени модема"},
    {0x68, "Перебор коррекций времени"},
    {0x69, "Время совпадает"},
    {0x6A, "Коррекция времени будет после тарифного импульса"},
    {0x6B, "Коррекция времени будет после тарифного импульса"},
    {0x6C, "Время вне допуска"},
    {0x74, "Установка пользователя FTP"},
    {0x75, "Установка пароля FTP"},
    {0x76, "Установка конфигурации FTP"},
    {0x77, "Открытие FTP-соединения"},
    {0x78, "Установка каталога на FTP-сервере"},
    {0x79, "Передача данных на FTP-сервер"},
    {0x7A, "Ожидание готовности FTP-сервера"},
    {0x7B, "Закрытие FTP-соединения"},
};

// The error bit and the success code share the value 0x80, so StepCodeText tests for the exact
// success code first and a bare 0x80 never reads as the error form of step 0x00.
constexpr uint8_t kErrorBit = 0x80;
constexpr uint8_t kSuccessCode = 0x80;
// 0xFF would otherwise be the error form of step 0x7F, which has no text, so it is caught before
// the lookup.
constexpr uint8_t kUnavailableErrorCode = 0xFF;
constexpr const char* kErrorPrefix = "(ОШИБКА) ";
constexpr const char* kUndefinedText = "Неопределенный код!";

// Scans linearly and returns the first row with the code, or nullptr for codes absent from the
// table such as 0x04.
const char* StepText(uint8_t step) {
    for (const TStepText& t : kStepTexts) {
        if (t.code == step) return t.text;
    }
    return nullptr;
}

// Whether a step has an error form: 0x01 and every step from 0x10 except the time results 0x65..0x6C.
bool HasErrorForm(uint8_t step) { return step == 0x01 || (step >= 0x10 && (step < 0x65 || step > 0x6C)); }

// Test codes whose text carries the extra result number.
constexpr uint8_t kCodesWithExtra[] = {168, 170, 174, 178};

// Low byte at the offset and high byte after it, so the span must hold at least at + 2 bytes.
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The time is stored seconds first but printed day-month-year hour:minute:second, with 2000 added
// to the year byte.
std::string TwoDigitTime(const char* format, const TSyncTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, format, t[3], t[4], 2000 + t[5], t[2], t[1], t[0]);
    return text;
}

constexpr const char* kSyncTimeFormat = "[%02d-%02d-%04d %02d:%02d:%02d]";

}  // namespace

// The layout is byte 0 step, 1 test code, 2..3 profile and 4..5 extra read as signed, so bytes FE
// FF give 0xFFFE, which becomes -2. Bytes() writes the same layout back.
TModemStateRecord TModemStateRecord::FromBytes(std::span<const uint8_t> b) {
    return {b[0], b[1], Le16(b, 2), static_cast<int16_t>(Le16(b, 4))};
}

std::array<uint8_t, kModemStateSize> TModemStateRecord::Bytes() const {
    const auto x = static_cast<uint16_t>(extra);
    return {step,
            testCode,
            static_cast<uint8_t>(profile & 0xFF),
            static_cast<uint8_t>(profile >> 8),
            static_cast<uint8_t>(x & 0xFF),
            static_cast<uint8_t>(x >> 8)};
}

// Low byte first, so byte 0 carries kConnected..kTestRunning and byte 1 carries the sending bits.
TModemStatusFlags TModemStatusFlags::FromBytes(std::span<const uint8_t> b) { return {Le16(b, 0)}; }

std::array<uint8_t, kModemStatusSize> TModemStatusFlags::Bytes() const {
    return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>(bits >> 8)};
}

// The layout is byte 0 success code, 1 attempt code, then three six-byte times at offsets 2, 8 and
// 14, for twenty bytes in all.
TSyncStateRecord TSyncStateRecord::FromBytes(std::span<const uint8_t> b) {
    TSyncStateRecord r;
    r.successCode = b[0];
    r.attemptCode = b[1];
    std::copy_n(b.begin() + 2, 6, r.attemptTime.begin());
    std::copy_n(b.begin() + 8, 6, r.clockBefore.begin());
    std::copy_n(b.begin() + 14, 6, r.clockAfter.begin());
    return r;
}

std::array<uint8_t, kSyncStateSize> TSyncStateRecord::Bytes() const {
    std::array<uint8_t, kSyncStateSize> b{};
    b[0] = successCode;
    b[1] = attemptCode;
    std::copy(attemptTime.begin(), attemptTime.end(), b.begin() + 2);
    std::copy(clockBefore.begin(), clockBefore.end(), b.begin() + 8);
    std::copy(clockAfter.begin(), clockAfter.end(), b.begin() + 14);
    return b;
}

// A code below 0x80, such as 0x12, gets its text unchanged. 0x92 strips to 0x12, which has an
// error form, so it gets the prefix. 0x85 strips to 0x05 and 0xE5 strips to 0x65; neither has an
// error form, so both read as undefined.
std::string StepCodeText(uint8_t code) {
    if (code == kSuccessCode) return "Успешно выполнено";
    if (code == kUnavailableErrorCode) return std::string(kErrorPrefix) + "Функция недоступна";
    if ((code & kErrorBit) == 0) {
        const char* text = StepText(code);
        return text ? text : kUndefinedText;
    }
    const auto step = static_cast<uint8_t>(code & ~kErrorBit);
    const char* text = StepText(step);
    if (!text || !HasErrorForm(step)) return kUndefinedText;
    return std::string(kErrorPrefix) + text;
}

// Only the four listed codes append the number. For example, 174 (0xAE) with extra -5 gives the
// error text of step 0x2E followed by " (-5)".
std::string TestCodeText(uint8_t code, int16_t extra) {
    std::string text = StepCodeText(code);
    if (std::find(std::begin(kCodesWithExtra), std::end(kCodesWithExtra), code) !=
        std::end(kCodesWithExtra)) {
        text += " (" + std::to_string(extra) + ")";
    }
    return text;
}

std::string ProfileNameText(uint16_t profile) {
    if (profile <= 3) return "Профиль " + std::to_string(profile);
    if (profile == 4) return "Входящие SMS";
    if (profile == 5) return "Синхронизация времени";
    return {};
}

// Masking to 16 bits keeps the output at four digits, so it fits the eight-byte buffer with its
// terminator.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string Hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

std::string SyncTimeText(const TSyncTime& time) { return TwoDigitTime(kSyncTimeFormat, time) + " "; }

std::string SyncAttemptText(const TSyncStateRecord& sync) {
    return SyncTimeText(sync.attemptTime) + StepCodeText(sync.attemptCode);
}

std::string SyncCorrectionText(const TSyncStateRecord& sync) {
    return TwoDigitTime(kSyncTimeFormat, sync.clockBefore) + "  =>  " +
           TwoDigitTime(kSyncTimeFormat, sync.clockAfter);
}

// A text ending in "/7" gives "\nLTE (4G)". A text shorter than two characters, or one without '/'
// next to last, adds nothing.
std::string RadioTechnologyLine(std::string_view collected) {
    if (collected.size() < 2 || collected[collected.size() - 2] != '/') return {};
    static constexpr const char* kLines[] = {
        "\nGSM (2G)",
        "\nGSM COMPACT (2G)",
        "\nUTRAN (3G)",
        "\nGSM+EDGE (2G)",
        "\nUTRAN+HSPDA (3G)",
        "\nUTRAN+HSUPA (3G)",
        "\nUTRAN+HSPDA+HSUPA (3G)",
        "\nLTE (4G)",
        "\nEC-GSM-IoT (IoT)",
        "\nE-UTRAN (?)",
    };
    // A digit indexes the ten lines directly; any other character after the '/' gives "\n?".
    const char last = collected.back();
    if (last < '0' || last > '9') return "\n?";
    return kLines[last - '0'];
}

// Stops at the first control byte or byte above 127, so a NUL or a trailing CR/LF ends the text
// while 127 itself is kept; empty input gives an empty string.
std::string PrintableModemText(std::span<const uint8_t> bytes) {
    const auto end = std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 32 || b > 127; });
    return std::string(bytes.begin(), end);
}

TModemIndicators IndicatorsOf(TModemStatusFlags f) {
    using F = TModemStatusFlags;
    using C = TIndicatorColor;
    TModemIndicators s;
    if (f.Has(F::kError)) s.panel = C::Red;
    const C csdLamp = f.Has(F::kCsdIndicator) ? C::Yellow : C::Face;
    const C tcpLamp = f.Has(F::kTcpIndicator) ? C::Yellow : C::Face;
    // While connected, the lamp of the connection's kind turns green: TCP when kConnectionTcp is
    // set, CSD otherwise. The other lamp still shows its own indicator bit.
    if (f.Has(F::kConnected)) {
        const bool tcp = f.Has(F::kConnectionTcp);
        s.tcp = tcp ? C::Green : tcpLamp;
        s.csd = tcp ? csdLamp : C::Green;
    } else {
        s.csd = csdLamp;
        s.tcp = tcpLamp;
    }
    if (f.Has(F::kSmsIndicator)) s.sms = C::Green;
    if (f.Has(F::kNtpIndicator)) s.ntp = C::Green;

    // The first set bit, in the order SMS, EMAIL, TCP, FTP, names the transfer kind. If none is
    // set, the caption stays bare.
    const char* kind = f.Has(F::kSendSms)     ? " SMS"
                       : f.Has(F::kSendEmail) ? " EMAIL"
                       : f.Has(F::kSendTcp)   ? " TCP"
                       : f.Has(F::kSendFtp)   ? " FTP"
                                              : "";
    // A running test outranks sending: with both bits set the lamp is cyan and the caption starts
    // "TEST". With neither set, the lamp stays Face and the caption stays "SEND".
    if (f.Has(F::kTestRunning)) {
        s.send = C::Cyan;
        s.sendCaption = std::string("TEST") + kind;
    } else if (f.Has(F::kSending)) {
        s.send = C::Green;
        s.sendCaption = std::string("SEND") + kind;
    }
    return s;
}

}  // namespace tsk
