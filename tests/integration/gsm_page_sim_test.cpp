// The GSM page's operations against the simulator on a real pseudo-terminal: what a read fills in, which
// frames a write sends and what the device then holds, the firmware and modem checks, a write refused
// half-way, replies of the wrong length, and the monitor following a test transmission and an NTP
// synchronisation step by step on the module's clock (advanced by the test, never slept for).
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/faults.h"
#include "ccsim/gsm_module.h"
#include "ccsim/pty_line.h"
#include "ccsim/responder.h"
#include "ccsim/stop_source.h"
#include "core/connection/com_variants.h"
#include "core/controller_pages/gsm_codec.h"
#include "core/controller_pages/gsm_limits.h"
#include "core/controller_pages/gsm_page.h"
#include "core/error.h"
#include "core/hex.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "device_on_sim.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using ccsim::Target;

// A scripted user interface. Messages and yes/no questions are stored as "title / text", every
// question gets answerYes, and macroRunning is reported as set. onCheckAbort runs on each abort
// check, which lets a test act while an exchange is waiting for its reply.
class TScriptUi : public TUserInterface {
   public:
    std::vector<std::string> messages;  // title, " / ", text
    std::vector<std::string> questions;
    bool answerYes = true;
    bool macroRunning = false;
    std::function<void()> onCheckAbort;

    // Never asks for an abort itself; any stop has to come from the hook's side effects.
    bool CheckAbort() override {
        if (onCheckAbort) onCheckAbort();
        return false;
    }
    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + " / " + text);
    }
    bool AskYesNo(const std::string& title, const std::string& text, bool) override {
        questions.push_back(title + " / " + text);
        return answerYes;
    }
    bool MacroRunning() const override { return macroRunning; }
};

// The commands of every frame sent, pre-commands left out (the Plain layout without address and CRC).
class TCommandTrace : public TExchangeTrace {
   public:
    // In the Plain layout the first byte is the address and the last two are the CRC, so the
    // command is count − 3 bytes starting at index 1. An 8-byte frame gives 5 command bytes, and a
    // frame of 3 bytes or fewer gives an empty string. Pre-commands are recognised by their exact
    // hex and left out.
    void FrameSent(const uint8_t* bytes, size_t count) override {
        const std::string command = count > 3 ? FormatHex(bytes + 1, count - 3) : "";
        if (command != "03 4D 49 52 4F") commands.push_back(command);
    }
    void ReplyReceived(const uint8_t*, size_t) override {}
    // "r137" for a read of GSM block 137, "w137" for a write; other commands as they are.
    std::vector<std::string> GsmSteps() const {
        std::vector<std::string> steps;
        for (const auto& c : commands) {
            const auto bytes = ParseHexBytes(c.substr(0, 8));
            if (bytes && bytes->size() == 3 && (*bytes)[1] == kParamGsm &&
                ((*bytes)[0] == 0x03 || (*bytes)[0] == 0x10)) {
                steps.push_back(((*bytes)[0] == 0x03 ? "r" : "w") + std::to_string((*bytes)[2]));
            } else {
                steps.push_back(c.substr(0, 8));
            }
        }
        return steps;
    }
    // Counts the commands whose first byte is the write command 10.
    size_t Writes() const {
        size_t n = 0;
        for (const auto& c : commands) n += c.starts_with("10 ");
        return n;
    }
    std::vector<std::string> commands;
};

// Copies a span into a vector, so that encoded fields can be compared with the bytes the device
// stores.
std::vector<uint8_t> Vec(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

// The device state is built from the factory state, then the GSM options are applied, then the
// tweak runs, so a tweak can override the options. The model is given the GSM options and a clock
// that reads clockMs_. Tests move the module forward by adding to clockMs_ instead of waiting.
class GsmOnSim : public test::ModelOnSim {
   protected:
    void Start(const std::function<void(ccsim::DeviceState&)>& tweak = {}, ccsim::GsmOptions gsm = {},
               std::string_view faults = "") {
        ccsim::DeviceState state = ccsim::FactoryState();
        ccsim::ApplyGsmOptions(gsm, state);
        if (tweak) tweak(state);
        trace_.commands.clear();
        StartModel(std::move(state), faults, "7,38400,,,,1000", ui_, trace_, [&](ccsim::DeviceModel& model) {
            model.SetGsmOptions(std::move(gsm));
            model.SetGsmClock([this] { return clockMs_.load(); });
        });
    }
    // Returns the bytes the simulated controller holds at this GSM index; at() throws when that
    // index was never stored.
    std::vector<uint8_t> StoredGsm(uint8_t index) {
        return Stored().at({Target::Controller, kParamGsm, index});
    }

    // It is atomic because the model's clock callback reads it while the test changes it.
    std::atomic<int64_t> clockMs_{1000000};
    TScriptUi ui_;
    TCommandTrace trace_;
};

// The expected list fixes the whole order of the read: the start, capability, modem and serial
// commands first, then the blocks in the page's order, with the protocol-address reads (03 15
// 00/01) placed among them and the recipients last. A stored check method of 0xFF reads as 0, as
// slot 1 shows.
TEST_F(GsmOnSim, ReadFillsBothSlotsRecipientsAndAddressesInTheOrderOfThePage) {
    Start();
    TGsmPage page(device_);
    page.Read();
    const TGsmSettings& s = page.Settings();
    EXPECT_EQ(page.Firmware(), 512);
    EXPECT_EQ(page.Availability(), (TGsmAvailability{false, true, true, true}));  // an M95 has no CSD
    EXPECT_EQ(s.modules[0].apn, "internet.mts.ru");
    EXPECT_EQ(s.modules[0].apnUser, "mts");
    EXPECT_EQ(s.modules[0].senderName, "Счетчик 17");
    EXPECT_EQ(s.modules[0].smtpServer, "smtp.energo.ru");
    EXPECT_EQ(s.modules[0].smtpPort, 465);
    EXPECT_EQ(s.modules[0].secureSmtp, 1);
    EXPECT_EQ(s.modules[0].radioAccess, 1);
    EXPECT_EQ(s.modules[0].checkMethod, 2);  // PAP
    EXPECT_EQ(s.modules[1].checkMethod, 0);  // 0xFF: "-"
    EXPECT_EQ(s.modules[0].ntpServer, "pool.ntp.org");
    EXPECT_EQ(s.modules[0].utcOffset, 3);
    EXPECT_EQ(s.modules[0].timeouts, (TGsmTimeouts{300, 60, 1800, 60, 24, 1, 60, 1}));
    EXPECT_TRUE(s.modules[0].smtpPassword.deviceBytes);
    EXPECT_EQ(s.recipients[0].address, "+79161234567");
    EXPECT_EQ(s.recipients[2].address, "192.168.1.10:5000");
    EXPECT_TRUE(s.recipients[0].flags.Has(0, kProfileIncomingSms));
    EXPECT_TRUE(s.recipients[0].meterSelection.Has(3, 0x01));
    EXPECT_TRUE(s.hasProtocolAddresses);
    EXPECT_EQ(s.addresses, (TGsmProtocolAddresses{1, 0x10, 0x01}));
    EXPECT_FALSE(page.ModemCallsShown());

    const std::vector<std::string> expected = {
        "03 00 00", "03 14 00", "03 44 00", "r250", "03 12 00",  // start, capability, modem, serial
        "r133",     "r145",     "r134",     "r146", "r135",     "r147", "r241", "r113", "r244",
        "r116",     "r128",     "r140",     "r152", "r153",     "r129", "r141", "r130", "r142",
        "r131",     "r143",     "r132",     "r144", "r136",     "r148", "r137", "r149", "03 15 00",
        "03 15 01", "r138",     "r150",     "r139", "r151",     "r0",   "r1",   "r9",   "r17",
        "r33",      "r49",      "r2",       "r3",   "r19",      "r35",  "r51",  "r4",   "r5",
        "r21",      "r37",      "r53",      "r6",   "r7",       "r23",  "r39",  "r55"};
    EXPECT_EQ(trace_.GsmSteps(), expected);
}

// One field of each kind is changed: text, number, flags, password, timeout and recipient. The
// write first repeats the checks, enters the password (1F) and sends the blocks in the read's
// order, then ends the session (20). After that, each stored block must equal the encoding of the
// image.
TEST_F(GsmOnSim, WriteSendsEveryBlockOnceAndTheDeviceHoldsExactlyTheNewImage) {
    Start();
    TGsmPage page(device_);
    page.Read();
    const auto apnPasswordBefore =
        ccsim::FactoryState().parameters.at({Target::Controller, kParamGsm, kGsmSlotIndexes[0].apnPassword});
    trace_.commands.clear();
    TGsmSettings& s = page.Settings();
    s.modules[0].apn = "internet.beeline.ru";                       // text
    s.modules[0].tcpServerPort = 10001;                             // number
    s.recipients[2].flags.Set(0, kProfileEnabled, true);            // flags
    s.modules[0].smtpPassword.SetText("Пароль-2");                  // password
    At(s.modules[0].timeouts, TGsmTimeout::RepeatAfterError) = 30;  // limited to 60 on write
    s.recipients[3].address = "ftp://meter:pw@ftp.energo.ru";
    ASSERT_TRUE(page.Write());
    EXPECT_EQ(ui_.questions,
              std::vector<std::string>{std::string(kGsmWriteConfirmTitle) + " / " + kGsmWriteConfirmText});

    // The image after the write: limits applied, passwords wiped from view.
    EXPECT_EQ(At(s.modules[0].timeouts, TGsmTimeout::RepeatAfterError), 60);
    EXPECT_EQ(s.modules[0].smtpPassword.text, "");
    EXPECT_EQ(s.modules[0].apnPassword.text, "");
    EXPECT_TRUE(s.recipients[3].flags.Has(0, kProfileKindDefault));

    const std::vector<std::string> expected = {
        "03 00 00", "03 14 00", "r250", "03 44 00", "r250", "03 12 00", "1F 00 00", "w133",     "w145",
        "w134",     "w146",     "w135", "w147",     "w241", "w113",     "w244",     "w116",     "w128",
        "w140",     "w152",     "w153", "w129",     "w141", "w130",     "w142",     "w131",     "w143",
        "w132",     "w144",     "w136", "w148",     "w137", "w149",     "10 15 00", "10 15 01", "w138",
        "w150",     "w139",     "w151", "w0",       "w1",   "w9",       "w17",      "w33",      "w49",
        "w2",       "w3",       "w19",  "w35",      "w51",  "w4",       "w5",       "w21",      "w37",
        "w53",      "w6",       "w7",   "w23",      "w39",  "w55",      "20 00 00"};
    EXPECT_EQ(trace_.GsmSteps(), expected);

    // Every block the device holds is the image's.
    const TGsmScrambleKey key = GsmScrambleKey("0012345678");
    for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
        const TGsmModuleBlock& b = s.modules[slot];
        const TGsmSlotIndexes& i = kGsmSlotIndexes[slot];
        EXPECT_EQ(StoredGsm(i.apn), Vec(EncodeGsmText(b.apn)));
        EXPECT_EQ(StoredGsm(i.apnUser), Vec(EncodeGsmText(b.apnUser)));
        EXPECT_EQ(StoredGsm(i.smtpServer), Vec(EncodeGsmHost({b.smtpPort, b.smtpServer})));
        EXPECT_EQ(StoredGsm(i.smtpUser), Vec(EncodeGsmText(b.smtpUser)));
        EXPECT_EQ(StoredGsm(i.senderName), Vec(EncodeGsmText(b.senderName)));
        EXPECT_EQ(StoredGsm(i.senderEmail), Vec(EncodeGsmText(b.senderEmail)));
        EXPECT_EQ(StoredGsm(i.tcpServerPort), Vec(EncodeGsmWord(b.tcpServerPort)));
        EXPECT_EQ(StoredGsm(i.timeouts), Vec(EncodeGsmTimeouts(b.timeouts)));
        EXPECT_EQ(StoredGsm(i.ntpServer), Vec(EncodeGsmHost({b.ntpPort, b.ntpServer})));
        EXPECT_EQ(StoredGsm(i.utcOffset), std::vector<uint8_t>{EncodeUtcOffset(b.utcOffset)});
        EXPECT_EQ(StoredGsm(i.secureSmtp), std::vector<uint8_t>{b.secureSmtp});
        EXPECT_EQ(StoredGsm(i.radioAccess), std::vector<uint8_t>{b.radioAccess});
        EXPECT_EQ(StoredGsm(i.checkMethod), std::vector<uint8_t>{EncodeCheckMethod(b.checkMethod)});
    }
    for (size_t k = 0; k < kGsmRecipientCount; ++k) {
        const TGsmRecipient& r = s.recipients[k];
        EXPECT_EQ(StoredGsm(GsmRecipientIndex(k)), Vec(EncodeGsmRecipient(r.address)));
        EXPECT_EQ(StoredGsm(GsmProfileFlagsIndex(k)), Vec(r.flags.bytes));
        EXPECT_EQ(StoredGsm(GsmMeterSelectionIndex(k)), Vec(r.meterSelection.bytes));
        EXPECT_EQ(StoredGsm(GsmSecondSelectionIndex(k)), Vec(r.secondSelection.bytes));
        EXPECT_EQ(StoredGsm(GsmControllerSelectionIndex(k)), Vec(r.controllerSelection.bytes));
    }
    // The typed password went out scrambled with the serial number; the untouched one as the device had it.
    TGsmTextField typed = EncodeGsmText("Пароль-2");
    ScrambleGsmPassword(typed, key, kSmtpPasswordBase);
    EXPECT_EQ(StoredGsm(kGsmSlotIndexes[0].smtpPassword), Vec(typed));
    EXPECT_EQ(StoredGsm(kGsmSlotIndexes[0].apnPassword), apnPasswordBefore);
    EXPECT_EQ(StoredGsm(kGsmSlotIndexes[0].apn)[0], 'i');
    EXPECT_EQ(StoredGsm(GsmProfileFlagsIndex(2))[1], 0x01);  // enabled
    const auto& addresses = Stored().at({Target::Controller, kParamProtocolAddress, kDlmsAddressIndex});
    EXPECT_EQ(addresses, (std::vector<uint8_t>{0x10, 0x00, 0x01, 0x00}));
}

// Status 7 refuses the write of slot 0's timeouts. The error begins with the device's refusal text
// and then lists which parts were written and which were not. The last command sent is the refused
// write, with no end of session after it. The page keeps its edits; the device holds the new APN,
// which was written before the refusal, and the old recipient.
TEST_F(GsmOnSim, AWriteRefusedHalfWaySaysWhatWasWrittenAndKeepsTheImage) {
    ccsim::GsmOptions gsm;
    gsm.refuseWrite[kGsmSlotIndexes[0].timeouts] = 7;
    Start({}, gsm);
    TGsmPage page(device_);
    page.Read();
    page.Settings().modules[0].apn = "edited";
    page.Settings().recipients[1].address = "not sent";
    const std::string error = ErrorOf([&] { page.Write(); });
    EXPECT_EQ(error,
              "Устройство занято\nНастройки GSM-модема записаны не полностью.\n"
              "Записано: точка доступа (APN), технология радиодоступа, метод проверки пароля, сервер SMTP, "
              "пользователи и пароли SMTP, отправитель, порт TCP-сервера.\n"
              "Не записано: таймауты, сетевые адреса, сервер NTP и часовой пояс, получатели и профили.");
    EXPECT_EQ(trace_.commands.back().substr(0, 8), "10 45 89");  // no end of session after the refusal
    EXPECT_EQ(page.Settings().modules[0].apn, "edited");
    EXPECT_EQ(page.Settings().recipients[1].address, "not sent");
    EXPECT_EQ(DecodeGsmText(StoredGsm(kGsmSlotIndexes[0].apn)), "edited");
    EXPECT_EQ(DecodeGsmRecipient(StoredGsm(GsmRecipientIndex(1))), "meter17@energo.ru");
}

// The refusal falls on recipient 2's meter selection, in the middle of the recipients part. That
// part is reported as written in part, and every part before it as written.
TEST_F(GsmOnSim, ARefusalInsideAPartSaysItWasWrittenInPart) {
    ccsim::GsmOptions gsm;
    gsm.refuseWrite[GsmMeterSelectionIndex(2)] = 4;
    Start({}, gsm);
    TGsmPage page(device_);
    page.Read();
    EXPECT_EQ(
        ErrorOf([&] { page.Write(); }),
        "Несанкционированный доступ\nНастройки GSM-модема записаны не полностью.\n"
        "Записано: точка доступа (APN), технология радиодоступа, метод проверки пароля, сервер SMTP, "
        "пользователи и пароли SMTP, отправитель, порт TCP-сервера, таймауты, сетевые адреса, сервер NTP и "
        "часовой пояс.\nЗаписано частично: получатели и профили.");
}

// Slot 1's timeouts hold 4 bytes where 16 are expected. The read stops with an error that names
// the parameter and the index, and the page keeps its earlier image: "mine" stays.
TEST_F(GsmOnSim, AReplyOfTheWrongLengthStopsTheReadAndKeepsTheImage) {
    Start([](ccsim::DeviceState& s) {
        s.parameters[{Target::Controller, kParamGsm, kGsmSlotIndexes[1].timeouts}] = {1, 2, 3, 4};
    });
    TGsmPage page(device_);
    page.Settings().modules[0].apn = "mine";
    EXPECT_EQ(ErrorOf([&] { page.Read(); }),
              "Ошибка обмена: неверная длина ответа (параметр 45h, индекс 149: получено 4 байт из 16)");
    EXPECT_EQ(page.Settings().modules[0].apn, "mine");
}

// With no module, the first Read shows the warning once and throws TReportedError, and every
// availability flag is false. While a macro runs, a write throws a plain TError carrying the text
// and shows no second message. The trace shows that only the first block's write went out before
// the refusal.
TEST_F(GsmOnSim, AControllerWithoutTheModuleIsToldOnceOrStopsAMacro) {
    ccsim::GsmOptions gsm;
    gsm.noModule = true;
    Start({}, gsm);
    TGsmPage page(device_);
    EXPECT_THROW(page.Read(), TReportedError);
    EXPECT_EQ(ui_.messages,
              std::vector<std::string>{"Предупреждение / Счетчик не поддерживает работу с GSM-модемом!"});
    EXPECT_EQ(page.Availability(), TGsmAvailability{});
    ui_.macroRunning = true;
    try {
        page.Write();
        FAIL() << "the write went through";
    } catch (const TReportedError&) {
        FAIL() << "a macro gets the error itself";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), kGsmNotSupportedText);
    }
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(trace_.Writes(), 1u);  // the first block, refused
}

// The secure SMTP check runs before any write. Values 1 or 2 fail with UC200 or SARA modems and
// with firmware 0103. A value of 0 passes with any modem, and an M95 on 0512 passes. TearDown
// restarts the simulator for each case.
TEST_F(GsmOnSim, SecureSmtpNeedsAnM95AndNewerFirmwareBeforeAnythingIsWritten) {
    struct Case {
        const char* firmware;
        const char* modem;
        uint8_t secure;
        const char* error;
    };
    const Case cases[] = {
        {"0512", "UC200TEMAAR", 1, kSecureSmtpModemText}, {"0103", "M95FAR02A08", 2, kSecureSmtpFirmwareText},
        {"0512", "SARA-G350", 1, kSecureSmtpModemText},   {"0512", "UC200TEMAAR", 0, "no error"},
        {"0512", "M95FAR02A08", 1, "no error"},
    };
    for (const Case& c : cases) {
        ccsim::GsmOptions gsm;
        gsm.firmware = c.firmware;
        gsm.modemId = c.modem;
        Start({}, gsm);
        TGsmPage page(device_);
        page.Settings().modules[1].secureSmtp = c.secure;
        EXPECT_EQ(ErrorOf([&] { page.Write(); }), c.error) << c.firmware << " " << c.modem;
        if (std::string(c.error) != "no error") {
            EXPECT_EQ(trace_.Writes(), 0u);
        }
        TearDown();
    }
}

// On 0209 the protocol addresses are neither read nor written, and the values set in advance are
// reset to empty. On 0103 the gated indexes never appear in the steps: substr(1) drops the r/w
// prefix, so "r250" compares as "250".
TEST_F(GsmOnSim, FirmwareGatesWhatIsReadAndWritten) {
    ccsim::GsmOptions gsm;
    gsm.firmware = "0209";  // no protocol addresses (209 mod 100 < 10), radio and secure SMTP there
    Start({}, gsm);
    TGsmPage page(device_);
    page.Settings().addresses = {9, 9, 9};
    page.Read();
    EXPECT_FALSE(page.Settings().hasProtocolAddresses);
    EXPECT_EQ(page.Settings().addresses, TGsmProtocolAddresses{});
    ASSERT_TRUE(page.Write());
    for (const auto& c : trace_.commands) EXPECT_FALSE(c.starts_with("10 15") || c.starts_with("03 15")) << c;
    TearDown();

    gsm.firmware = "0103";  // neither the modem, the radio nor secure SMTP
    Start({}, gsm);
    TGsmPage old(device_);
    old.Read();
    EXPECT_EQ(old.Settings().modules[0].secureSmtp, 0);
    EXPECT_EQ(old.Settings().modules[0].radioAccess, 0);
    ASSERT_TRUE(old.Write());
    for (const auto& step : trace_.GsmSteps()) {
        for (const char* gated : {"250", "241", "113", "152", "153"})
            EXPECT_NE(step.substr(1), gated) << step;
    }
    TearDown();

    gsm.firmware = "0350";  // modem connections always allowed
    Start({}, gsm);
    TGsmPage v350(device_);
    v350.Read();
    EXPECT_TRUE(v350.ModemCallsShown());
}

// A check method the device cannot hold reads as 0. Setting it to 3 still lets the write finish
// with the end of session, and the page then shows 0 again.
TEST_F(GsmOnSim, AnUnknownCheckMethodReadsAsNotSetAndTheWriteGoesOn) {
    ccsim::GsmOptions gsm;
    gsm.noCheckMethod = true;
    Start({}, gsm);
    TGsmPage page(device_);
    page.Read();
    EXPECT_EQ(page.Settings().modules[0].checkMethod, 0);
    page.Settings().modules[0].checkMethod = 3;
    ASSERT_TRUE(page.Write());
    EXPECT_EQ(page.Settings().modules[0].checkMethod, 0);
    EXPECT_EQ(trace_.commands.back(), "20 00 00");
}

// A character outside CP1251 fails before any frame is sent, and the error names the field.
// Answering no returns false and writes nothing. While a macro runs, no question is asked and the
// write goes ahead.
TEST_F(GsmOnSim, DecliningTheConfirmationWritesNothingAndAMacroIsNotAsked) {
    Start();
    TGsmPage page(device_);
    page.Settings().modules[0].apn = "apn\u20AD";  // not in CP1251: nothing goes out at all
    EXPECT_EQ(ErrorOf([&] { page.Write(); }),
              "В поле «Точка доступа» есть символы, которых нет в кодировке Windows-1251");
    EXPECT_TRUE(trace_.commands.empty());
    page.Settings().modules[0].apn = "internet";
    ui_.answerYes = false;
    EXPECT_FALSE(page.Write());
    EXPECT_EQ(trace_.Writes(), 0u);
    ui_.questions.clear();
    ui_.macroRunning = true;
    EXPECT_TRUE(page.Write());
    EXPECT_TRUE(ui_.questions.empty());
}

// The special command goes out inside its own password session, and its last byte matches
// selectedRecipient: 00 here, 01 in the Ctrl+Alt test for recipient 1. Between cycles the clock is
// moved on by one kGsmStepMs, so each Step sees the module one stage further. Once it is done,
// readiness repeats.
TEST_F(GsmOnSim, MonitorFollowsATestTransmissionStepByStep) {
    Start();
    TGsmPage page(device_);
    page.selectedRecipient = 0;  // a phone number: SMS
    page.pendingSpecial = TGsmSpecial::TestTransmission;
    page.Special();
    EXPECT_EQ(trace_.GsmSteps(), (std::vector<std::string>{"03 00 00", "1F 00 00", "w255", "20 00 00"}));
    EXPECT_EQ(trace_.commands[2], "10 45 FF 00");
    const auto monitor = page.StartMonitor();

    std::vector<std::string> steps;
    TGsmMonitorView view;
    for (int cycle = 0; cycle < 6; ++cycle) {
        ASSERT_TRUE(monitor->Step({}, view));
        steps.push_back(view.currentCode + " " + view.currentText);
        if (cycle == 1) {
            EXPECT_EQ(view.indicators.sendCaption, "TEST SMS");
            EXPECT_EQ(view.profileName, "Профиль 0");
        }
        clockMs_ += ccsim::kGsmStepMs;
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"0001 Ожидание выполнения тестовой посылки",
                                               "0010 Блокировка входящей связи", "0011 Установка формата SMS",
                                               "0012 Передача сообщения SMS", "0005 Готовность",
                                               "0005 Готовность"}));
    EXPECT_EQ(view.testCode, "0080");
    EXPECT_EQ(view.testText, "Успешно выполнено");
    EXPECT_EQ(view.indicators.sendCaption, "SEND");
    EXPECT_TRUE(view.caption.starts_with("Результаты тестов (CSQ=")) << view.caption;
    EXPECT_TRUE(view.csdHint.starts_with("M95FAR02A08\n")) << view.csdHint;
    EXPECT_TRUE(view.csdHint.ends_with("/0\nGSM (2G)")) << view.csdHint;

    // An empty recipient fails at its address.
    page.selectedRecipient = 3;
    page.Special();
    clockMs_ += 10 * ccsim::kGsmStepMs;
    ASSERT_TRUE(monitor->Step({}, view));
    EXPECT_EQ(view.testText, "(ОШИБКА) Установка адреса получателя (3)");
}

TEST_F(GsmOnSim, MonitorShowsAnNtpSynchronisationAndRestartsTheModem) {
    Start();
    TGsmPage page(device_);
    page.pendingSpecial = TGsmSpecial::NtpSync;
    page.Special();
    EXPECT_EQ(trace_.commands[2], "10 45 FE CC");
    const auto monitor = page.StartMonitor();
    TGsmMonitorView view;
    ASSERT_TRUE(monitor->Step({}, view));
    EXPECT_EQ(view.currentText, "Ручной запуск синхронизации времени NTP");
    EXPECT_EQ(view.profileName, "Синхронизация времени");
    EXPECT_EQ(view.syncCode, "0000");
    clockMs_ += 6 * ccsim::kGsmStepMs;
    ASSERT_TRUE(monitor->Step({false, true, 2}, view));
    EXPECT_EQ(view.syncCode, "0065");
    EXPECT_TRUE(view.syncText.ends_with("] Время скорректировано успешно")) << view.syncText;
    EXPECT_EQ(view.syncOkText, "Время скорректировано успешно");
    EXPECT_EQ(view.syncOkCorrection.find("  =>  "), 21u);
    EXPECT_EQ(view.info, "250011234567890");  // IMSI

    trace_.commands.clear();
    // With the first flag set, this step sends its own session: the factory password, the write 10
    // 45 F0, and the end of session. The next step then shows the module restarting.
    ASSERT_TRUE(monitor->Step({true, false, 0}, view));
    const std::vector<std::string> tail(trace_.commands.end() - 3, trace_.commands.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"1F 00 00 32 34 36 38 31 33 35 37", "10 45 F0", "20 00 00"}));
    ASSERT_TRUE(monitor->Step({}, view));
    EXPECT_EQ(view.currentText, "Перезапуск GSM-модуля");
}

// The stop is requested from inside the abort check of the step's first exchange. Step returns
// false with at most one command sent, and later steps stay stopped without sending anything.
TEST_F(GsmOnSim, MonitorStopsAtOnceOnEnterEvenInTheMiddleOfAStep) {
    Start();
    TGsmPage page(device_);
    const auto monitor = page.StartMonitor();
    TGsmMonitorView view;
    // "Ввод" pressed while the first exchange of the step waits for its reply.
    ui_.onCheckAbort = [&] { monitor->RequestStop(); };
    trace_.commands.clear();
    EXPECT_FALSE(monitor->Step({}, view));
    EXPECT_LE(trace_.commands.size(), 1u);
    ui_.onCheckAbort = nullptr;
    EXPECT_FALSE(monitor->Step({}, view));  // and stays stopped
}

// Once the simulator's line is stopped, the next Step throws instead of returning.
TEST_F(GsmOnSim, MonitorReportsALineThatDrops) {
    Start();
    TGsmPage page(device_);
    const auto monitor = page.StartMonitor();
    TGsmMonitorView view;
    ASSERT_TRUE(monitor->Step({}, view));
    StopLine();
    EXPECT_NE(ErrorOf([&] { monitor->Step({}, view); }), "no error");
}

// With no recipient selected (−1), only the opening read is sent: no password, no write and no end
// of session.
TEST_F(GsmOnSim, CtrlAltWriteSendsOnlyTheTestTransmission) {
    Start();
    TGsmPage page(device_);
    page.selectedRecipient = 1;
    page.WriteTestTransmission();
    EXPECT_EQ(trace_.GsmSteps(), (std::vector<std::string>{"03 00 00", "1F 00 00", "w255", "20 00 00"}));
    EXPECT_EQ(trace_.commands[2], "10 45 FF 01");
    page.selectedRecipient = -1;
    trace_.commands.clear();
    page.WriteTestTransmission();
    EXPECT_EQ(trace_.GsmSteps(), std::vector<std::string>{"03 00 00"});
}

}  // namespace
}  // namespace tsk
