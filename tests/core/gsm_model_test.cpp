// The GSM page's settings image without a device: each block's bytes both ways, the limits the editor and
// the write apply, the password scrambling with worked values, the status records and their texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/controller_pages/gsm_codec.h"
#include "core/controller_pages/gsm_limits.h"
#include "core/controller_pages/gsm_password.h"
#include "core/controller_pages/gsm_settings.h"
#include "core/controller_pages/gsm_status.h"
#include "core/controller_pages/module_capability.h"

namespace tsk {
namespace {

// Encoders return fixed arrays; copying them to a vector lets them be compared with the decoded
// inputs.
template <size_t N>
std::vector<uint8_t> Vec(const std::array<uint8_t, N>& a) {
    return {a.begin(), a.end()};
}

// A field of size bytes holding text (CP1251 bytes) and NULs.
std::vector<uint8_t> Padded(std::string_view cp1251, size_t size) {
    // The text must be no longer than size, since it is copied over the zero-filled field.
    std::vector<uint8_t> bytes(size, 0);
    std::copy(cp1251.begin(), cp1251.end(), bytes.begin());
    return bytes;
}

TEST(GsmCodec, EveryBlockKindEncodesTheBytesItDecodedFrom) {
    // Text with Cyrillic (CP1251 "Точка" = D2 EE F7 EA E0) and every high byte that decodes.
    std::string high = "\xD2\xEE\xF7\xEA\xE0";
    // The loop steps by 3 from 0x80, adding bytes 0x80, 0x83 and so on up to 0xFE.
    for (int b = 0x80; b <= 0xFF; b += 3) high.push_back(static_cast<char>(b));
    const auto text = Padded(high, kGsmTextFieldSize);
    EXPECT_EQ(Vec(EncodeGsmText(DecodeGsmText(text))), text);
    const auto full = Padded(std::string(80, 'x'), kGsmTextFieldSize);
    EXPECT_EQ(Vec(EncodeGsmText(DecodeGsmText(full))), full);

    // The length 14 keeps the embedded NUL. The first two bytes are the port, little-endian 0x0019
    // = 25, and the name follows.
    auto host = Padded(std::string("\x19\x00pool.ntp.org", 14), kGsmHostBlockSize);
    EXPECT_EQ(Vec(EncodeGsmHost(DecodeGsmHost(host))), host);
    EXPECT_EQ(DecodeGsmHost(host), (TGsmHost{25, "pool.ntp.org"}));

    const auto recipient = Padded("+79001234567", kGsmRecipientSize);
    EXPECT_EQ(Vec(EncodeGsmRecipient(DecodeGsmRecipient(recipient))), recipient);

    // A password as the controller keeps it goes back unchanged, NULs inside it too.
    std::vector<uint8_t> secret(kGsmTextFieldSize, 0);
    // Byte 5 is set to zero so that a NUL inside the stored password is shown to survive. An empty
    // key still returns these bytes, because a decoded password keeps the controller's bytes.
    for (size_t i = 0; i < kGsmTextMax; ++i) secret[i] = static_cast<uint8_t>(i * 37 + 1);
    secret[5] = 0;
    EXPECT_EQ(Vec(EncodeGsmPassword(DecodeGsmPassword(secret), {}, kSmtpPasswordBase)), secret);

    const std::vector<uint8_t> word = {0x11, 0x27};
    // Words are little-endian: bytes 11 27 are 0x2711 = 10001.
    EXPECT_EQ(DecodeGsmWord(word), 10001);
    EXPECT_EQ(Vec(EncodeGsmWord(DecodeGsmWord(word))), word);

    std::vector<uint8_t> timeouts(kGsmTimeoutBlockSize);
    for (size_t i = 0; i < timeouts.size(); ++i) timeouts[i] = static_cast<uint8_t>(0xF0 - i);
    EXPECT_EQ(Vec(EncodeGsmTimeouts(DecodeGsmTimeouts(timeouts))), timeouts);
    // The first word is bytes F0 and EF, read low byte first as 0xEFF0.
    EXPECT_EQ(DecodeGsmTimeouts(timeouts)[0], 0xEFF0);

    std::vector<uint8_t> record(kGsmRecordSize);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(Vec(EncodeGsmRecord(DecodeGsmRecord(record))), record);

    // These are the check-method bytes that round-trip, 0xFF included.
    for (uint8_t b : {uint8_t{0xFF}, uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        EXPECT_EQ(EncodeCheckMethod(DecodeCheckMethod(std::vector<uint8_t>{b})), b);
    }
    // FE is the UTC offset -2 held as a signed byte.
    EXPECT_EQ(EncodeUtcOffset(DecodeUtcOffset(std::vector<uint8_t>{0xFE})), 0xFE);
    for (uint8_t b = 0; b < kRadioAccessItems.size(); ++b) EXPECT_EQ(DecodeGsmSelector(std::vector{b}, 5), b);

    // These are two little-endian 16-bit words, logical address 0x1234 first, then physical
    // address 0x0010.
    const std::vector<uint8_t> dlms = {0x34, 0x12, 0x10, 0x00};
    TGsmProtocolAddresses addresses;
    DecodeDlmsAddresses(dlms, addresses);
    EXPECT_EQ(addresses.dlmsLogical, 0x1234);
    EXPECT_EQ(addresses.dlmsPhysical, 0x0010);
    EXPECT_EQ(Vec(EncodeDlmsAddresses(addresses)), dlms);

    TModemStateRecord state{0x28, 168, 5, -3};
    EXPECT_EQ(TModemStateRecord::FromBytes(state.Bytes()), state);
    // Each time stamp is seconds, minutes, hours, day, month, year minus 2000, as the sync texts
    // below format them.
    TSyncStateRecord sync{0x65, 0x63, {1, 2, 3, 4, 5, 26}, {6, 7, 8, 9, 10, 26}, {11, 12, 13, 14, 11, 26}};
    EXPECT_EQ(TSyncStateRecord::FromBytes(sync.Bytes()), sync);
}

TEST(GsmCodec, ReadRulesTakeTheTextUpToItsFieldAndForceTheLastByte) {
    // 81 letters in a text block: byte 80 counts as 0, so 80 remain.
    EXPECT_EQ(DecodeGsmText(std::vector<uint8_t>(81, 'a')), std::string(80, 'a'));
    // A recipient takes 81 bytes.
    EXPECT_EQ(DecodeGsmRecipient(std::vector<uint8_t>(90, 'b')), std::string(81, 'b'));
    // A host block: byte 82 counts as 0.
    std::vector<uint8_t> host(84, 'h');
    // The name starts after the two port bytes and byte 82 counts as 0, so bytes 2 to 81 give 80
    // characters.
    EXPECT_EQ(DecodeGsmHost(host).name, std::string(80, 'h'));
    // A short text reply is the text; a short record reads the missing bytes as 0.
    EXPECT_EQ(DecodeGsmText(std::vector<uint8_t>{'a', 'b'}), "ab");
    // The missing bytes count as zero, so a lone byte 1 makes word 0 equal 1.
    EXPECT_EQ(DecodeGsmRecord(std::vector<uint8_t>{1}).Word(0), 1u);
    // Selector values beyond their items show item 0; check-method bytes beyond "PAP/CHAP" too.
    EXPECT_EQ(DecodeGsmSelector(std::vector<uint8_t>{5}, kRadioAccessItems.size()), 0);
    EXPECT_EQ(DecodeGsmSelector(std::vector<uint8_t>{3}, kSecureSmtpItems.size()), 0);
    EXPECT_EQ(DecodeCheckMethod(std::vector<uint8_t>{0xFF}), 0);  // "-"
    EXPECT_EQ(DecodeCheckMethod(std::vector<uint8_t>{4}), 0);
    // Item 2 writes byte 1, so an item sits one above its byte, and 0xFF reads back as item 0.
    EXPECT_EQ(EncodeCheckMethod(2), 1);  // "PAP"
}

TEST(GsmCodec, TextsAreCutToTheirFieldAndItsLastByteStaysZero) {
    const auto longText = EncodeGsmText(std::string(100, 'z'));
    EXPECT_EQ(DecodeGsmText(longText), std::string(80, 'z'));
    // The encoder cuts 100 characters to 80 and keeps byte 80 zero.
    EXPECT_EQ(longText[80], 0);
    // Cyrillic counts one byte per letter: 80 letters fit.
    std::string cyr;
    for (int i = 0; i < 85; ++i) cyr += "ж";
    // "ж" is two UTF-8 bytes but the single CP1251 byte E6, so 85 letters are cut to 80 and the
    // last one lands at byte 79.
    EXPECT_EQ(EncodeGsmText(cyr)[79], 0xE6);
    EXPECT_EQ(EncodeGsmText(cyr)[80], 0);
    // FitGsmText cuts in CP1251 letters but returns UTF-8, so 80 two-byte letters give 160 bytes.
    EXPECT_EQ(FitGsmText(cyr).size(), 160u);  // 80 letters of two UTF-8 bytes
    EXPECT_EQ(FitGsmText("abc"), "abc");
    EXPECT_EQ(FitGsmText(std::string(79, 'p'), kGsmEditMaxPassword).size(), 79u);
    // A recipient address goes out as 82 bytes with at most 80 characters.
    const auto recipient = EncodeGsmRecipient(std::string(90, 'r'));
    EXPECT_EQ(recipient[79], 'r');
    EXPECT_EQ(recipient[80], 0);
    EXPECT_EQ(recipient[81], 0);
    const auto host = EncodeGsmHost({465, std::string(90, 's')});
    // Port 465 is 0x01D1, stored low byte first as D1 01.
    EXPECT_EQ(host[0], 0xD1);
    EXPECT_EQ(host[1], 0x01);
    // The name starts at byte 2, so its 80th character is byte 81 and byte 82 stays zero.
    EXPECT_EQ(host[81], 's');
    EXPECT_EQ(host[82], 0);
}

TEST(GsmLimits, TimeoutLimitsAtTheirEdges) {
    struct Case {
        TGsmTimeout word;
        uint16_t value;
        uint16_t written;
    };
    // RepeatAfterError is raised to at least 60. NoExchange and ModemRestart keep 0 but raise 1 to
    // 9 up to 10. SmsCheck, SyncPeriod and MaxTcpClients keep 0. ClockDiffMin raises 0 to 1.
    const Case cases[] = {
        {TGsmTimeout::RepeatAfterError, 0, 60},    {TGsmTimeout::RepeatAfterError, 30, 60},
        {TGsmTimeout::RepeatAfterError, 59, 60},   {TGsmTimeout::RepeatAfterError, 60, 60},
        {TGsmTimeout::RepeatAfterError, 61, 61},   {TGsmTimeout::NoExchange, 0, 0},
        {TGsmTimeout::NoExchange, 1, 10},          {TGsmTimeout::NoExchange, 5, 10},
        {TGsmTimeout::NoExchange, 9, 10},          {TGsmTimeout::NoExchange, 10, 10},
        {TGsmTimeout::ModemRestart, 0, 0},         {TGsmTimeout::ModemRestart, 9, 10},
        {TGsmTimeout::ModemRestart, 65535, 65535}, {TGsmTimeout::SmsCheck, 0, 0},
        {TGsmTimeout::SyncPeriod, 0, 0},           {TGsmTimeout::ClockDiffMin, 0, 1},
        {TGsmTimeout::ClockDiffMin, 1, 1},         {TGsmTimeout::MaxTcpClients, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from the block defaults keeps the other words at values that the limits leave
        // alone.
        TGsmTimeouts t = TGsmModuleBlock{}.timeouts;
        At(t, c.word) = c.value;
        // Setting the upper clock difference to 60 keeps it above the lower one, so only the lower
        // word's own limit is tested.
        if (c.word == TGsmTimeout::ClockDiffMin) At(t, TGsmTimeout::ClockDiffMax) = 60;
        ApplyTimeoutLimits(t);
        EXPECT_EQ(At(t, c.word), c.written) << static_cast<int>(c.word) << " " << c.value;
    }
    // The upper clock difference: below the lower one it becomes the lower one.
    for (const auto& [low, high, written] :
         {std::tuple{5, 0, 5}, {5, 4, 5}, {5, 5, 5}, {5, 6, 6}, {0, 0, 1}}) {
        TGsmTimeouts t{};
        At(t, TGsmTimeout::ClockDiffMin) = static_cast<uint16_t>(low);
        At(t, TGsmTimeout::ClockDiffMax) = static_cast<uint16_t>(high);
        ApplyTimeoutLimits(t);
        EXPECT_EQ(At(t, TGsmTimeout::ClockDiffMax), written) << low << " " << high;
    }
}

TEST(GsmLimits, NumericEditsFallBackAndWrapToTheirWidth) {
    EXPECT_EQ(ParseGsmWord("123", 0), 123);
    // Values wrap to 16 bits: 70000 becomes 4464.
    EXPECT_EQ(ParseGsmWord("70000", 0), 70000 - 65536);
    EXPECT_EQ(ParseGsmWord("", 300), 300);
    // Text that is not a number, or is empty, gives the fallback; field 1's fallback is 10.
    EXPECT_EQ(ParseGsmWord("12a", kGsmTimeoutFields[1].fallback), 10);
    // A byte wraps to 8 bits: 300 becomes 44.
    EXPECT_EQ(ParseGsmByte("300", 0), 44);
    EXPECT_EQ(ParseUtcOffset("-2"), -2);
    EXPECT_EQ(EncodeUtcOffset(ParseUtcOffset("-2")), 0xFE);
    EXPECT_EQ(ParseUtcOffset("+5"), 5);
    // An offset that does not parse becomes +3.
    EXPECT_EQ(ParseUtcOffset("x"), 3);
    EXPECT_EQ(UtcOffsetText(3), "+3");
    EXPECT_EQ(UtcOffsetText(0), "+0");
    EXPECT_EQ(UtcOffsetText(-2), "-2");
    // Fallbacks of the timeout edits: 300 / 10 / 1800 / 10 / 24 / 1 / 60, clients 1.
    const uint16_t fallbacks[] = {300, 10, 1800, 10, 24, 1, 60, 1};
    for (size_t w = 0; w < kGsmTimeoutCount; ++w) EXPECT_EQ(kGsmTimeoutFields[w].fallback, fallbacks[w]);
    // The defaults differ from the fallbacks in words 1 and 3, which are 60 against 10.
    EXPECT_EQ(TGsmModuleBlock{}.timeouts, (TGsmTimeouts{300, 60, 1800, 60, 24, 1, 60, 1}));
}

TEST(GsmLimits, SmtpPortFollowsTheSecureMode) {
    EXPECT_EQ(SmtpPortForMode(0), 25);
    EXPECT_EQ(SmtpPortForMode(1), 465);
    EXPECT_EQ(SmtpPortForMode(2), 587);
    EXPECT_EQ(ParseSmtpPort("2525", 1), 2525);
    EXPECT_EQ(ParseSmtpPort("0", 1), 0);
    EXPECT_EQ(ParseSmtpPort("65535", 0), 65535);
    // Anything outside 0 to 65535, or not a number, falls back to the current secure mode's port.
    EXPECT_EQ(ParseSmtpPort("65536", 2), 587);
    EXPECT_EQ(ParseSmtpPort("-1", 1), 465);
    EXPECT_EQ(ParseSmtpPort("smtp", 0), 25);
    EXPECT_EQ(ParseSmtpPort("", 0), 25);
}

TEST(GsmLimits, TextsTheControllersCodePageLacksAreNamed) {
    TGsmSettings s;
    s.modules[0].apn = "Точка-доступа №1";  // Cyrillic and the numero sign are in CP1251
    s.recipients[2].address = "ivanov@почта.рф";
    EXPECT_EQ(GsmTextProblem(s), "");
    // Only one problem is reported, so this password must be cleared before the recipient check
    // can be reached.
    s.modules[1].smtpPassword.SetText("pass\u20AD");  // the kip sign is not
    EXPECT_EQ(GsmTextProblem(s),
              "В поле «Пароль (SMTP) (модуль 2)» есть символы, которых нет в кодировке Windows-1251");
    s.modules[1].smtpPassword.SetText("");
    s.recipients[3].address = "中";
    EXPECT_EQ(GsmTextProblem(s), "В поле «Профиль 3» есть символы, которых нет в кодировке Windows-1251");
}

TEST(GsmPassword, ScramblingWorkedValues) {
    const TGsmScrambleKey key = GsmScrambleKey("0012345678");
    // The key is the serial number's first eight characters.
    EXPECT_EQ(key, (TGsmScrambleKey{'0', '0', '1', '2', '3', '4', '5', '6'}));
    TGsmPassword typed;
    typed.SetText("abc");
    const auto field = EncodeGsmPassword(typed, key, 0x5A);
    // Byte i is the plain byte XOR key[i % 8] XOR (base + 3i) mod 256.
    EXPECT_EQ(field[0], 0x61 ^ 0x30 ^ 0x5A);   // 'a' ^ key[0] ^ base
    EXPECT_EQ(field[1], 0x62 ^ 0x30 ^ 0x5D);   // 'b' ^ key[1] ^ (3 + base)
    EXPECT_EQ(field[3], 0x00 ^ 0x32 ^ 0x63);   // padding is scrambled too
    // For i = 79 the key byte is key[7] = '6', and 3*79 + 0x5A = 327 mod 256 = 0x47.
    EXPECT_EQ(field[79], 0x00 ^ 0x36 ^ 0x47);  // (237 + 0x5A) mod 256
    EXPECT_EQ(field[80], 0);
    // The equality shows kSmtpPasswordBase is 0x5A.
    EXPECT_EQ(field, EncodeGsmPassword(typed, key, kSmtpPasswordBase));
    EXPECT_NE(EncodeGsmPassword(typed, key, kApnPasswordBase), field);  // the two kinds differ

    // The transform is its own inverse.
    auto back = field;
    // Both XOR terms depend only on position, so scrambling again restores the plain field.
    ScrambleGsmPassword(back, key, 0x5A);
    EXPECT_EQ(back, EncodeGsmText("abc"));

    // 80 characters fill bytes 0..79; byte 80 stays 0.
    typed.SetText(std::string(80, 'q'));
    auto full = EncodeGsmPassword(typed, key, kApnPasswordBase);
    EXPECT_EQ(full[80], 0);
    ScrambleGsmPassword(full, key, kApnPasswordBase);
    EXPECT_EQ(full, EncodeGsmText(std::string(80, 'q')));

    // A short serial number leaves the rest of the key 0.
    EXPECT_EQ(GsmScrambleKey("12"), (TGsmScrambleKey{'1', '2', 0, 0, 0, 0, 0, 0}));
}

TEST(GsmPassword, ATypedPasswordReplacesTheOneFromTheController) {
    std::vector<uint8_t> stored(kGsmTextFieldSize, 0x41);
    TGsmPassword password = DecodeGsmPassword(stored);
    // Byte 80 counts as zero on read, so 80 'A's remain.
    EXPECT_EQ(password.text, std::string(80, 'A'));
    stored[80] = 0;
    // An unedited password writes back the controller's own bytes unscrambled, byte 80 zeroed.
    EXPECT_EQ(Vec(EncodeGsmPassword(password, GsmScrambleKey("00000000"), kApnPasswordBase)), stored);
    password.SetText("new");
    // Setting text drops the controller's bytes, so the next encode scrambles the new text.
    EXPECT_FALSE(password.deviceBytes);
    EXPECT_NE(Vec(EncodeGsmPassword(password, GsmScrambleKey("00000000"), kApnPasswordBase)), stored);
}

TEST(GsmRecords, WriteRulesAndRecipientClearing) {
    TGsmRecord flags;
    flags.SetWord(0, kProfileIncomingSms | kProfileEnabled);
    // Profile 0 keeps the incoming-SMS bit and gains the default kind; profile 1 loses the
    // incoming-SMS bit.
    EXPECT_EQ(ProfileFlagsToWrite(flags, 0).Word(0),
              kProfileIncomingSms | kProfileEnabled | kProfileKindDefault);
    EXPECT_EQ(ProfileFlagsToWrite(flags, 1).Word(0), kProfileEnabled | kProfileKindDefault);
    flags.SetWord(0, 0x02000000);  // a kind bit set: left alone
    EXPECT_EQ(ProfileFlagsToWrite(flags, 2).Word(0), 0x02000000u);

    TGsmRecord selection;
    // An empty selection is given the PE direction; a direction already set is kept.
    EXPECT_EQ(MeterSelectionToWrite(selection).Word(0), kSelectionDirectionPE);
    selection.SetWord(0, kSelectionDirectionOther);
    EXPECT_EQ(MeterSelectionToWrite(selection).Word(0), kSelectionDirectionOther);

    // Word 7 is the low half only; the bytes beyond it are not touched.
    TGsmRecord r;
    // Words sit at 4 * index, little-endian, and SetWord(7) stores only the low 16 bits at bytes
    // 28 and 29.
    r.SetWord(7, 0xAABBCCDD);
    EXPECT_EQ(r.Word(7), 0xCCDDu);
    EXPECT_EQ(r.bytes[28], 0xDD);
    // Toggle flips bits in word 3, whose first byte is byte 12.
    r.Toggle(3, 0x01);
    EXPECT_EQ(r.bytes[12], 0x01);

    TGsmSettings s;
    for (size_t k = 0; k < kGsmRecipientCount; ++k) {
        s.recipients[k].address = "addr";
        s.recipients[k].flags.SetWord(0, 0xFFFFFFFF);
        s.recipients[k].meterSelection.SetWord(2, 7);
        s.recipients[k].secondSelection.SetWord(2, 7);
    }
    // Clearing recipient 0 leaves only the mode bits in its flags; clearing recipient 1 zeroes its
    // flags and does not touch recipient 0.
    ClearGsmRecipient(s, 0);
    EXPECT_EQ(s.recipients[0].flags.Word(0), kProfileModeBits);
    EXPECT_EQ(s.recipients[0].address, "");
    EXPECT_EQ(s.recipients[0].meterSelection, TGsmRecord{});
    EXPECT_EQ(s.recipients[0].secondSelection, TGsmRecord{});
    ClearGsmRecipient(s, 1);
    EXPECT_EQ(s.recipients[1].flags.Word(0), 0u);
    EXPECT_EQ(s.recipients[0].flags.Word(0), kProfileModeBits);
}

TEST(GsmStatus, StepCodeTexts) {
    EXPECT_EQ(StepCodeText(0x00), "Исходное состояние");
    EXPECT_EQ(StepCodeText(0x80), "Успешно выполнено");
    EXPECT_EQ(StepCodeText(0x81), "(ОШИБКА) Ожидание выполнения тестовой посылки");
    EXPECT_EQ(StepCodeText(0xB0), "(ОШИБКА) Блокировка входящей связи");
    EXPECT_EQ(StepCodeText(0xFB), "(ОШИБКА) Закрытие FTP-соединения");
    EXPECT_EQ(StepCodeText(0xFF), "(ОШИБКА) Функция недоступна");
    EXPECT_EQ(StepCodeText(0x6A), "Коррекция времени будет после тарифного импульса");
    // Codes in the gaps of the table read as undefined.
    for (const int undefined : {0x04, 0x82, 0x8F, 0xE5, 0xEC, 0x7F, 0x93}) {
        EXPECT_EQ(StepCodeText(static_cast<uint8_t>(undefined)), "Неопределенный код!") << undefined;
    }
    // 168 is 0xA8, an error step, and the second argument is appended in parentheses; success
    // ignores it.
    EXPECT_EQ(TestCodeText(168, 5), "(ОШИБКА) Установка адреса получателя (5)");
    EXPECT_EQ(TestCodeText(0x80, 5), "Успешно выполнено");
    EXPECT_EQ(ProfileNameText(2), "Профиль 2");
    EXPECT_EQ(ProfileNameText(4), "Входящие SMS");
    EXPECT_EQ(ProfileNameText(5), "Синхронизация времени");
    EXPECT_EQ(ProfileNameText(6), "");
    EXPECT_EQ(Hex4(0xA8), "00A8");
    EXPECT_EQ(Hex2(5), "05");
}

TEST(GsmStatus, SyncLinesAndSignalQuality) {
    TSyncStateRecord sync{0x65, 0xE3, {9, 5, 14, 7, 3, 26}, {58, 59, 23, 31, 12, 25}, {2, 0, 0, 1, 1, 26}};
    // The attempt line uses the first time stamp and the text of step code 0xE3.
    EXPECT_EQ(SyncAttemptText(sync), "[07-03-2026 14:05:09] (ОШИБКА) Запрос времени NTP");
    EXPECT_EQ(SyncCorrectionText(sync), "[31-12-2025 23:59:58]  =>  [01-01-2026 00:00:02]");
    // The number after '/' picks the technology: 7 is LTE, 0 is GSM, and a non-digit gives "?".
    // Text with no '/' gives an empty line. The leading newline lets the result be appended to
    // another line.
    EXPECT_EQ(RadioTechnologyLine("M95\n21,0/7"), "\nLTE (4G)");
    EXPECT_EQ(RadioTechnologyLine("21,0/0"), "\nGSM (2G)");
    EXPECT_EQ(RadioTechnologyLine("21,0/x"), "\n?");
    EXPECT_EQ(RadioTechnologyLine("21,07"), "");
    // The printable text ends at the carriage return.
    EXPECT_EQ(PrintableModemText(std::vector<uint8_t>{'M', '9', '5', '\r', 'x'}), "M95");
}

TEST(GsmStatus, IndicatorsOfStatusFlags) {
    using C = TIndicatorColor;
    const auto test = IndicatorsOf({0x0083});
    EXPECT_EQ(test.tcp, C::Green);
    EXPECT_EQ(test.csd, C::Face);
    EXPECT_EQ(test.send, C::Cyan);
    EXPECT_EQ(test.sendCaption, "TEST");
    const auto sms = IndicatorsOf({0x0201 | 0x0100});
    EXPECT_EQ(sms.csd, C::Green);
    EXPECT_EQ(sms.send, C::Green);
    EXPECT_EQ(sms.sendCaption, "SEND SMS");
    const auto idle = IndicatorsOf({0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0040});
    EXPECT_EQ(idle.panel, C::Red);
    EXPECT_EQ(idle.csd, C::Yellow);
    EXPECT_EQ(idle.tcp, C::Yellow);
    EXPECT_EQ(idle.sms, C::Green);
    EXPECT_EQ(idle.ntp, C::Green);
    EXPECT_EQ(idle.send, C::Face);
    EXPECT_EQ(IndicatorsOf({0x0080 | 0x0800 | 0x1000}).sendCaption, "TEST TCP");
}

TEST(GsmCapability, AvailabilityAndModemClasses) {
    std::vector<uint8_t> record(kCapabilitySize, 0);
    record[9] = 0x05;
    record[12] = 2;
    const auto c = TModuleCapability::FromBytes(record);
    // Byte 9 = 05 and byte 12 = 2 make three items available, and the flag passed as true turns
    // the first off. With byte 12 = 1 all are unavailable.
    EXPECT_EQ(GsmAvailabilityOf(c, false), (TGsmAvailability{true, true, false, true}));
    EXPECT_EQ(GsmAvailabilityOf(c, true), (TGsmAvailability{false, true, false, true}));
    record[12] = 1;
    EXPECT_EQ(GsmAvailabilityOf(TModuleCapability::FromBytes(record), false), TGsmAvailability{});

    for (const char* id : {"M95FAR02A08", "UC200TEMAAR", "EC21", "SLM770A"})
        EXPECT_TRUE(GsmModemLacksCsd(id)) << id;
    EXPECT_FALSE(GsmModemLacksCsd("SARA-G350"));
    EXPECT_EQ(GsmModemClass("M10"), 1);
    EXPECT_EQ(GsmModemClass("M12"), 1);
    EXPECT_EQ(GsmModemClass("M95FAR"), 2);
    EXPECT_EQ(GsmModemClass("SARA-G350"), 3);
    EXPECT_EQ(GsmModemClass("SARA-U270"), 4);
    // Unknown names, "SARA-R4" and the empty string all fall into class 0.
    EXPECT_EQ(GsmModemClass("SARA-R4"), 0);
    EXPECT_EQ(GsmModemClass("UG96"), 5);
    EXPECT_EQ(GsmModemClass("UC200T"), 6);
    EXPECT_EQ(GsmModemClass(""), 0);
}

TEST(GsmBlocks, SlotIndexesFollowTheLayout) {
    // Slot 1's settings blocks are slot 0's plus 12 from the SMTP server to the UTC offset.
    const auto& s0 = kGsmSlotIndexes[0];
    const auto& s1 = kGsmSlotIndexes[1];
    EXPECT_EQ(s1.smtpServer - s0.smtpServer, 12);
    EXPECT_EQ(s1.utcOffset - s0.utcOffset, 12);
    // Status and action blocks of slot 1 are slot 0's minus 128.
    EXPECT_EQ(s0.modemState - s1.modemState, 128);
    EXPECT_EQ(s0.modemId - s1.modemId, 128);
    EXPECT_EQ(s0.restart - s1.restart, 128);
    EXPECT_EQ(s0.checkMethod - s1.checkMethod, 128);
    EXPECT_EQ(GsmControllerSelectionIndex(3), 55);
    EXPECT_EQ(GsmMeterSelectionIndex(2), 21);
}

}  // namespace
}  // namespace tsk
