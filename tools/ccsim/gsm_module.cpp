/*
 * Simulates the GSM module behind the controller's kParamGsm parameter: it seeds the factory
 * settings, writes option overrides into the state, and answers the reads and writes the device
 * model passes on. Read and Write return nullopt when the index is left to the ordinary parameter
 * store and a GsmAnswer when the module answers itself. Test transmissions, time synchronisations
 * and restarts are Runs kept per slot; a run lasts kGsmStepMs per step by the module's clock and
 * is settled only when its slot is read or written, so its results appear through those calls.
 */
#include "ccsim/gsm_module.h"

#include <algorithm>

#include "ccsim/device_model.h"
#include "ccsim/parse_util.h"
#include "ccsim/sim_time.h"
#include "core/controller_pages/gsm_blocks.h"
#include "core/controller_pages/gsm_codec.h"
#include "core/controller_pages/gsm_password.h"
#include "core/controller_pages/gsm_status.h"
#include "core/controller_pages/module_capability.h"
#include "core/text/cp1251.h"

namespace ccsim {
namespace {

using tsk::kGsmSlotIndexes;
using tsk::kParamGsm;

// The controller's software version text, the same parameter the seed table fills as 20; the
// firmware option replaces it.
constexpr uint8_t kVersionParameter = 0x14;
constexpr uint8_t kSerialTextParameter = 0x12;
constexpr size_t kSlotCount = tsk::kGsmSlotCount;

template <size_t N>
std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& a) {
    return {a.begin(), a.end()};
}

// Texts the module reports are kept in CP1251, so UTF-8 literals are converted before they are
// stored.
std::vector<uint8_t> Text(std::string_view utf8) {
    const std::string bytes = tsk::Utf8ToCp1251(utf8);
    return {bytes.begin(), bytes.end()};
}

// Every module setting lives in the controller's store under kParamGsm; an existing value at the
// index is replaced.
void Put(ParameterStore& store, uint8_t index, std::vector<uint8_t> value) {
    store[{Target::Controller, kParamGsm, index}] = std::move(value);
}

// Which slot an index belongs to, if it is that block of the slot.
std::optional<size_t> SlotOf(uint8_t index, uint8_t tsk::TGsmSlotIndexes::*member) {
    for (size_t s = 0; s < kSlotCount; ++s) {
        if (kGsmSlotIndexes[s].*member == index) return s;
    }
    return std::nullopt;
}

// Size a settings block of parameter 0x45 must be written with; nullopt for indexes that are no
// settings block.
std::optional<size_t> SettingsBlockSize(uint8_t index) {
    for (const tsk::TGsmSlotIndexes& s : kGsmSlotIndexes) {
        if (index == s.smtpServer || index == s.ntpServer) return tsk::kGsmHostBlockSize;
        if (index == s.smtpUser || index == s.smtpPassword || index == s.senderName ||
            index == s.senderEmail || index == s.apn || index == s.apnUser || index == s.apnPassword) {
            return tsk::kGsmTextFieldSize;
        }
        if (index == s.tcpServerPort) return 2;
        if (index == s.timeouts) return tsk::kGsmTimeoutBlockSize;
        if (index == s.utcOffset || index == s.secureSmtp || index == s.radioAccess || index == s.checkMethod)
            return 1;
        if (index == s.profile0Flags) return tsk::kGsmRecordSize;
    }
    // Recipient addresses and their flag and selection records are found by recipient number
    // rather than by slot.
    for (size_t k = 0; k < tsk::kGsmRecipientCount; ++k) {
        if (index == tsk::GsmRecipientIndex(k)) return tsk::kGsmRecipientSize;
        if (index == tsk::GsmProfileFlagsIndex(k) || index == tsk::GsmMeterSelectionIndex(k) ||
            index == tsk::GsmSecondSelectionIndex(k) || index == tsk::GsmControllerSelectionIndex(k)) {
            return tsk::kGsmRecordSize;
        }
    }
    return std::nullopt;
}

bool IsCheckMethod(uint8_t index) { return SlotOf(index, &tsk::TGsmSlotIndexes::checkMethod).has_value(); }

// Steps of a test transmission, by the kind of recipient address.
struct Sequence {
    // Step codes the state record shows one after another, each for kGsmStepMs; the list length
    // sets how long the run lasts.
    std::vector<uint8_t> steps;
    // Status flag bits shown while a run of this sequence is in progress.
    uint16_t kind;
};
const Sequence kSmsSequence = {{0x01, 0x10, 0x11, 0x12}, tsk::TModemStatusFlags::kSendSms};
const Sequence kEmailSequence = {
    {0x01, 0x2B, 0x2C, 0x2D, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2F, 0x2E},
    tsk::TModemStatusFlags::kSendEmail};
const Sequence kTcpSequence = {{0x01, 0x41, 0x42, 0x45, 0x46, 0x47, 0x49, 0x4B},
                               tsk::TModemStatusFlags::kSendTcp};
const Sequence kFtpSequence = {{0x01, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B},
                               tsk::TModemStatusFlags::kSendFtp};
// The synchronisation steps and the restart steps; a restart reports the same step three times
// over its duration.
const std::vector<uint8_t> kSyncSteps = {0x03, 0x61, 0x62, 0x63, 0x64, 0x65};
const std::vector<uint8_t> kRestartSteps = {0x02, 0x02, 0x02};

constexpr uint8_t kStepReady = 0x05;
constexpr uint8_t kSuccess = 0x80;
constexpr uint8_t kErrorBit = 0x80;
constexpr uint8_t kStepRecipientAddress = 0x28;
constexpr uint8_t kTimeCorrected = 0x65;
constexpr uint16_t kSyncProfile = 5;
constexpr int kCorrectionSeconds = 2;  // how far the clock was off before a synchronisation

std::array<uint8_t, 6> ShiftSeconds(std::array<uint8_t, 6> t, int seconds) {
    // Only the seconds move, borrowing from the minutes: enough for a correction of a few seconds.
    int s = t[0] + seconds;
    int m = t[1];
    while (s < 0) s += 60, --m;
    while (s >= 60) s -= 60, ++m;
    t[0] = static_cast<uint8_t>(s);
    t[1] = static_cast<uint8_t>((m + 60) % 60);
    return t;
}

}  // namespace

// Accepts INDEX or INDEX:STATUS; a bare index refuses with status 7 (busy), and an explicit status
// of 0 is rejected because it would read as success.
std::optional<std::pair<uint8_t, uint8_t>> ParseGsmRefusal(std::string_view text) {
    const size_t colon = text.find(':');
    const auto index = ParseUnsigned(text.substr(0, colon), 255);
    if (!index) return std::nullopt;
    if (colon == std::string_view::npos) return std::pair{static_cast<uint8_t>(*index), uint8_t{7}};
    const auto status = ParseUnsigned(text.substr(colon + 1), 255);
    if (!status || *status == 0) return std::nullopt;
    return std::pair{static_cast<uint8_t>(*index), static_cast<uint8_t>(*status)};
}

void AddGsmSeeds(ParameterStore& p) {
    const auto key = tsk::GsmScrambleKey("0012345678");  // the controller's serial number text
    // Passwords are stored scrambled with the key derived from that text, each kind of password
    // with its own base.
    auto password = [&](std::string_view text, uint8_t base) {
        tsk::TGsmPassword typed;
        typed.SetText(std::string(text));
        return Bytes(tsk::EncodeGsmPassword(typed, key, base));
    };
    auto word = [](uint16_t v) { return Bytes(tsk::EncodeGsmWord(v)); };
    // One timeout block is written to both slots.
    const tsk::TGsmTimeouts timeouts = {300, 60, 1800, 60, 24, 1, 60, 1};

    const auto& s0 = kGsmSlotIndexes[0];
    Put(p, s0.smtpServer, Bytes(tsk::EncodeGsmHost({465, "smtp.energo.ru"})));
    Put(p, s0.smtpUser, Bytes(tsk::EncodeGsmText("meter17")));
    Put(p, s0.smtpPassword, password("Secret-17", tsk::kSmtpPasswordBase));
    Put(p, s0.senderName, Bytes(tsk::EncodeGsmText("Счетчик 17")));
    Put(p, s0.senderEmail, Bytes(tsk::EncodeGsmText("meter17@energo.ru")));
    Put(p, s0.apn, Bytes(tsk::EncodeGsmText("internet.mts.ru")));
    Put(p, s0.apnUser, Bytes(tsk::EncodeGsmText("mts")));
    Put(p, s0.apnPassword, password("mts", tsk::kApnPasswordBase));
    Put(p, s0.tcpServerPort, word(0));
    Put(p, s0.timeouts, Bytes(tsk::EncodeGsmTimeouts(timeouts)));
    Put(p, s0.ntpServer, Bytes(tsk::EncodeGsmHost({123, "pool.ntp.org"})));
    Put(p, s0.utcOffset, {3});
    Put(p, s0.secureSmtp, {1});   // SSL
    Put(p, s0.radioAccess, {1});  // 2G
    Put(p, s0.checkMethod, {1});  // PAP

    // Slot 1 starts empty: blank texts, an SMTP host on port 25 with no name, secure SMTP and
    // radio access at 0, and no check method.
    const auto& s1 = kGsmSlotIndexes[1];
    for (uint8_t index :
         {s1.smtpUser, s1.smtpPassword, s1.senderName, s1.senderEmail, s1.apn, s1.apnUser, s1.apnPassword}) {
        Put(p, index, Bytes(tsk::EncodeGsmText("")));
    }
    Put(p, s1.smtpServer, Bytes(tsk::EncodeGsmHost({25, ""})));
    Put(p, s1.tcpServerPort, word(0));
    Put(p, s1.timeouts, Bytes(tsk::EncodeGsmTimeouts(timeouts)));
    Put(p, s1.ntpServer, Bytes(tsk::EncodeGsmHost({123, "pool.ntp.org"})));
    Put(p, s1.utcOffset, {3});
    Put(p, s1.secureSmtp, {0});
    Put(p, s1.radioAccess, {0});
    Put(p, s1.checkMethod, {0xFF});  // "-"

    // Recipients: a phone (SMS, incoming SMS and NTP on profile 0), an e-mail, a TCP server (profile off),
    // and an empty one.
    const char* addresses[] = {"+79161234567", "meter17@energo.ru", "192.168.1.10:5000", ""};
    // The address and flags arrays hold four entries, taken by recipient number in the loop below.
    const uint32_t flags[] = {
        0x01000000 | tsk::kProfileEnabled | tsk::kProfileIncomingSms | tsk::kProfileNtpSync,
        0x01000000 | tsk::kProfileEnabled, 0x01000000, 0};
    for (size_t k = 0; k < tsk::kGsmRecipientCount; ++k) {
        Put(p, tsk::GsmRecipientIndex(k), Bytes(tsk::EncodeGsmRecipient(addresses[k])));
        tsk::TGsmRecord record;
        record.SetWord(0, flags[k]);
        Put(p, tsk::GsmProfileFlagsIndex(k), Bytes(record.bytes));
        tsk::TGsmRecord meter;
        // Only the first three recipients get a meter selection, every second selection is zero,
        // and only recipient 0 selects a controller archive.
        if (k < 3) {
            meter.SetWord(0, tsk::kSelectionDirectionPE | 0x00080000);  // "P, E", software version
            meter.Set(3, 0x00000001, true);                             // voltage every hour
            meter.Set(4, 0x00020000, true);                             // energy at the start of the day
        }
        Put(p, tsk::GsmMeterSelectionIndex(k), Bytes(meter.bytes));
        Put(p, tsk::GsmSecondSelectionIndex(k), std::vector<uint8_t>(tsk::kGsmRecordSize, 0));
        tsk::TGsmRecord controller;
        if (k == 0) controller.SetWord(0, 0x00010000);  // error archive
        Put(p, tsk::GsmControllerSelectionIndex(k), Bytes(controller.bytes));
    }
    tsk::TGsmRecord slot1;
    slot1.SetWord(0, 0x01000000);
    Put(p, s1.profile0Flags, Bytes(slot1.bytes));

    // The modem's identification texts (slot 0's identification is a configuration seed).
    Put(p, s1.modemId, Text("M95FAR02A08"));
    // Every slot reports the same IMEI, IMSI and CCID texts.
    for (const auto& s : kGsmSlotIndexes) {
        Put(p, s.imei, Text("866425030123456"));
        Put(p, s.imsi, Text("250011234567890"));
        Put(p, s.ccid, Text("89701012345678901234"));
    }

    p[{Target::Controller, tsk::kParamProtocolAddress, tsk::kGssAddressIndex}] = {1};
    p[{Target::Controller, tsk::kParamProtocolAddress, tsk::kDlmsAddressIndex}] = {0x10, 0x00, 0x01, 0x00};
}

// Overrides go into the state itself, so they show through ordinary reads and reach the state
// file. For noModule, operator[] creates an empty capability record if none exists, and the module
// byte is zeroed only when the record is long enough to hold it.
void ApplyGsmOptions(const GsmOptions& options, DeviceState& state) {
    auto& p = state.parameters;
    if (options.firmware) p[{Target::Controller, kVersionParameter, 0}] = Text(*options.firmware);
    if (options.modemId) {
        for (const auto& s : kGsmSlotIndexes) Put(p, s.modemId, Text(*options.modemId));
    }
    if (options.noModule) {
        auto& capability = p[{Target::Controller, tsk::kParamModuleCapability, tsk::kModuleCapabilityIndex}];
        if (capability.size() > tsk::TModuleCapability::kModuleByte)
            capability[tsk::TModuleCapability::kModuleByte] = 0;
    }
}

// By default the module's clock is the simulator's NowNs in milliseconds; SetClock replaces it so
// tests can step time.
GsmModule::GsmModule() : nowMs_([] { return NowNs() / kNsPerMs; }) {}

// Only the live status indexes are answered here; any other index of kParamGsm returns nullopt and
// is served from the store. Each live read first settles the slot's run, so a finished run's
// results show in the same read.
std::optional<GsmAnswer> GsmModule::Read(uint8_t parameter, uint8_t index, const DeviceTime& now) {
    if (parameter != kParamGsm) return std::nullopt;
    if (options_.noModule) return GsmAnswer{kStatusParameterUnavailable, {}};
    if (options_.noCheckMethod && IsCheckMethod(index)) return GsmAnswer{kStatusArgumentUnavailable, {}};
    if (const auto s = SlotOf(index, &tsk::TGsmSlotIndexes::modemState))
        return GsmAnswer{kStatusOk, StateRecord(*s, now)};
    if (const auto s = SlotOf(index, &tsk::TGsmSlotIndexes::statusFlags))
        return GsmAnswer{kStatusOk, StatusFlags(*s, now)};
    if (const auto s = SlotOf(index, &tsk::TGsmSlotIndexes::syncState))
        return GsmAnswer{kStatusOk, SyncRecord(*s, now)};
    if (SlotOf(index, &tsk::TGsmSlotIndexes::signalQuality)) {
        // The quality wanders a little; the modem is a 2G one.
        const int64_t csq = 18 + (nowMs_() / 1000) % 6;
        return GsmAnswer{kStatusOk, Text(std::to_string(csq) + ",0/0")};
    }
    return std::nullopt;
}

// Checks run in order: another parameter, a missing module, a refusal set in the options, a
// missing check method, then the command indexes, and last the size of a settings block; nullopt
// tells the caller to store the value as usual.
std::optional<GsmAnswer> GsmModule::Write(const DeviceState& state, uint8_t parameter, uint8_t index,
                                          const uint8_t* value, size_t n, const DeviceTime& now) {
    if (parameter != kParamGsm) return std::nullopt;
    if (options_.noModule) return GsmAnswer{kStatusParameterUnavailable, {}};
    if (const auto refused = options_.refuseWrite.find(index); refused != options_.refuseWrite.end()) {
        return GsmAnswer{refused->second, {}};
    }
    if (options_.noCheckMethod && IsCheckMethod(index)) return GsmAnswer{kStatusArgumentUnavailable, {}};

    if (const auto s = SlotOf(index, &tsk::TGsmSlotIndexes::modemState)) {
        // The single byte names the recipient to test. A run that has finished is settled first so
        // its result is kept, and one still going answers busy.
        if (n != 1 || value[0] >= tsk::kGsmRecipientCount) return GsmAnswer{kStatusArgumentUnavailable, {}};
        Settle(slots_[*s], now);
        if (slots_[*s].run) return GsmAnswer{kStatusBusy, {}};
        slots_[*s].run = TestRun(state, value[0]);
        return GsmAnswer{};
    }
    if (const auto s = SlotOf(index, &tsk::TGsmSlotIndexes::syncState)) {
        // Only the start-sync value begins a synchronisation; like a test, it answers busy while a
        // run is still going in the slot.
        if (n != 1 || value[0] != tsk::kGsmStartSync) return GsmAnswer{kStatusArgumentUnavailable, {}};
        Settle(slots_[*s], now);
        if (slots_[*s].run) return GsmAnswer{kStatusBusy, {}};
        Run run;
        run.startMs = nowMs_();
        run.steps = kSyncSteps;
        run.profile = kSyncProfile;
        run.kind = tsk::TModemStatusFlags::kNtpIndicator | tsk::TModemStatusFlags::kConnected |
                   tsk::TModemStatusFlags::kConnectionTcp;
        run.result = kTimeCorrected;
        run.sync = true;
        slots_[*s].run = run;
        return GsmAnswer{};
    }
    if (const auto s = SlotOf(index, &tsk::TGsmSlotIndexes::restart)) {
        // A restart takes no value and never answers busy: it replaces any unfinished run without
        // settling it, so that run's result is lost.
        if (n != 0) return GsmAnswer{kStatusArgumentUnavailable, {}};
        Run run;
        run.startMs = nowMs_();
        run.steps = kRestartSteps;
        run.result = kStepReady;
        slots_[*s].run = run;  // a restart ends whatever ran
        return GsmAnswer{};
    }
    const auto size = SettingsBlockSize(index);
    if (!size) return GsmAnswer{kStatusFunctionUnavailable, {}};  // identification and status: read only
    // A settings block must come in its full size; the size check passes and the value goes to the
    // store.
    if (n != *size) return GsmAnswer{kStatusArgumentUnavailable, {}};
    return std::nullopt;
}

GsmModule::Run GsmModule::TestRun(const DeviceState& state, uint8_t recipient) const {
    std::string address;
    if (const auto it =
            state.parameters.find({Target::Controller, kParamGsm, tsk::GsmRecipientIndex(recipient)});
        it != state.parameters.end()) {
        address = tsk::DecodeGsmRecipient(it->second);
    }
    Run run;
    run.startMs = nowMs_();
    run.profile = recipient;
    run.test = true;
    run.result = kSuccess;
    const Sequence* sequence = &kSmsSequence;
    if (address.empty()) {
        // Nobody to send to: the module fails at the recipient's address.
        run.steps = {0x01, kStepRecipientAddress};
        run.kind = 0;
        run.result = kErrorBit | kStepRecipientAddress;
        run.extra = recipient;
        return run;
    }
    if (address.find('@') != std::string::npos) {
        sequence = &kEmailSequence;
    } else if (address.starts_with("ftp")) {
        sequence = &kFtpSequence;
    } else if (address.find(':') != std::string::npos) {
        sequence = &kTcpSequence;
    }
    run.steps = sequence->steps;
    run.kind = sequence->kind;
    return run;
}

// A run ends once kGsmStepMs per step has passed since it started; only then are its results
// copied into the slot: a test's result and extra code, or a sync's codes, attempt time and the
// clocks, the before clock set kCorrectionSeconds earlier than now. A restart leaves no result,
// and an unfinished run changes nothing.
void GsmModule::Settle(Slot& slot, const DeviceTime& now) {
    if (!slot.run) return;
    const Run& run = *slot.run;
    if (nowMs_() - run.startMs < kGsmStepMs * static_cast<int64_t>(run.steps.size())) return;
    if (run.test) {
        slot.lastTest = run.result;
        slot.lastExtra = run.extra;
    }
    if (run.sync) {
        slot.syncAttempt = run.result;
        slot.syncSuccess = run.result;
        slot.attemptTime = now;
        slot.before = ShiftSeconds(now, -kCorrectionSeconds);
        slot.after = now;
    }
    slot.run.reset();
}

std::vector<uint8_t> GsmModule::StateRecord(size_t s, const DeviceTime& now) {
    Slot& slot = slots_[s];
    Settle(slot, now);
    tsk::TModemStateRecord record;
    // With no run, the record shows the ready step together with the last finished test's result
    // and extra code.
    record.step = kStepReady;
    record.testCode = slot.lastTest;
    record.extra = slot.lastExtra;
    if (slot.run) {
        // Shows the step the elapsed time has reached, held at the last one, e.g. 2.5 step lengths
        // in shows steps[2].
        const auto at = static_cast<size_t>((nowMs_() - slot.run->startMs) / kGsmStepMs);
        record.step = slot.run->steps[std::min(at, slot.run->steps.size() - 1)];
        record.profile = slot.run->profile;
    }
    return Bytes(record.Bytes());
}

std::vector<uint8_t> GsmModule::StatusFlags(size_t s, const DeviceTime& now) {
    Slot& slot = slots_[s];
    Settle(slot, now);
    tsk::TModemStatusFlags flags;
    if (slot.run) {
        flags.bits = slot.run->kind;
        if (slot.run->test) {
            flags.bits |= tsk::TModemStatusFlags::kTestRunning;
            // An e-mail test also shows as connected over TCP, on top of its own kind bits.
            if (slot.run->kind & tsk::TModemStatusFlags::kSendEmail) {
                flags.bits |= tsk::TModemStatusFlags::kConnected | tsk::TModemStatusFlags::kConnectionTcp;
            }
        }
    }
    return Bytes(flags.Bytes());
}

// Reports the last finished synchronisation; before any has finished, the fields keep the slot's
// initial values.
std::vector<uint8_t> GsmModule::SyncRecord(size_t s, const DeviceTime& now) {
    Slot& slot = slots_[s];
    Settle(slot, now);
    tsk::TSyncStateRecord record;
    record.successCode = slot.syncSuccess;
    record.attemptCode = slot.syncAttempt;
    record.attemptTime = slot.attemptTime;
    record.clockBefore = slot.before;
    record.clockAfter = slot.after;
    return Bytes(record.Bytes());
}

}  // namespace ccsim
