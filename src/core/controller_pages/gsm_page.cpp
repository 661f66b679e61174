/*
 * Reads, writes and sends commands for the GSM settings page of a controller. Read fetches every
 * block of every module slot into a copy of the settings image, and replaces settings_ only when
 * all reads succeed. Write refuses texts CP1251 cannot carry and checks secure SMTP against the
 * modem before sending anything. It then asks for confirmation and sends the blocks in a fixed
 * order, while TWriteProgress records which parts went out so that a failure can name them.
 * CommonStart sets firmware_ and returns the firmware number that gates the optional blocks. Read,
 * Write, the command operations and StartMonitor all run inside WithGsmCheck.
 */
#include "core/controller_pages/gsm_page.h"

#include <span>
#include <string_view>
#include <vector>

#include "core/controller_pages/controller_check.h"
#include "core/controller_pages/gsm_codec.h"
#include "core/controller_pages/gsm_device.h"
#include "core/controller_pages/gsm_limits.h"
#include "core/controller_pages/gsm_password.h"
#include "core/error.h"
#include "core/text/cp1251.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

// The first 10 bytes of the serial-text reply are the source of the password scramble key.
constexpr size_t kSerialKeySource = 10;  // bytes of parameter 0x12 kept as the key's source

// The modem's identification: its bytes up to the first one outside 32..127. Any failure but the user's
// cancel gives nullopt.
std::optional<std::string> TryReadModemId(TDevice& device, size_t slot) {
    // Any TError except the user's cancel gives nullopt, so callers treat an unreadable modem id
    // as unknown.
    try {
        return PrintableModemText(ReadGsm(device, kGsmSlotIndexes[slot].modemId));
    } catch (const TUserAbort&) {
        throw;
    } catch (const TError&) {
        return std::nullopt;
    }
}

// The parts of a write in their order, named for the message of a write that stopped half-way.
enum class TWritePart {
    // The order of the enumerators must match kWritePartNames, because Text turns a part into an
    // index into that array, and the write sends the parts in this same order.
    Apn,
    Radio,
    CheckMethod,
    SmtpServer,
    SmtpUsers,
    TcpServer,
    Timeouts,
    Addresses,
    Ntp,
    Recipients
};
// One name per TWritePart, in enumeration order.
constexpr const char* kWritePartNames[] = {
    "точка доступа (APN)",
    "технология радиодоступа",
    "метод проверки пароля",
    "сервер SMTP",
    "пользователи и пароли SMTP, отправитель",
    "порт TCP-сервера",
    "таймауты",
    "сетевые адреса",
    "сервер NTP и часовой пояс",
    "получатели и профили",
};
constexpr size_t kWritePartCount = std::size(kWritePartNames);

// Which parts a write has sent, for the message when it stops before its end.
class TWriteProgress {
   public:
    // The part that was running is counted as done, and the new part starts with no block sent
    // yet.
    void Begin(TWritePart part) {
        if (current_) done_.push_back(*current_);
        current_ = part;
        blockSent_ = false;
    }
    // anySent_ stays true once a block has gone out; blockSent_ covers only the current part.
    void BlockSent() { anySent_ = blockSent_ = true; }
    bool AnySent() const { return anySent_; }

    // Example: a failure after one timeout block gives "Записано:" followed by the APN through
    // TCP-server parts, then "Записано частично: таймауты", then "Не записано:" followed by the
    // address, NTP and recipient parts. With no block of the current part sent, that part opens
    // the "Не записано" list instead.
    std::string Text() const {
        std::string text = "\nНастройки GSM-модема записаны не полностью.";
        auto list = [](const std::vector<size_t>& parts) {
            std::string s;
            for (size_t p : parts) s += (s.empty() ? "" : ", ") + std::string(kWritePartNames[p]);
            return s;
        };
        std::vector<size_t> done, rest;
        for (TWritePart p : done_) done.push_back(static_cast<size_t>(p));
        // With no current part, cur equals the count, so the list of parts not yet started is
        // empty.
        const size_t cur = current_ ? static_cast<size_t>(*current_) : kWritePartCount;
        for (size_t p = cur + 1; p < kWritePartCount; ++p) rest.push_back(p);
        if (!done.empty()) text += "\nЗаписано: " + list(done) + ".";
        if (current_)
            text += std::string(blockSent_ ? "\nЗаписано частично: " : "\nНе записано: ") +
                    kWritePartNames[cur] + (rest.empty() ? "." : "");
        // When the current part is unsent, it already opened "Не записано", so the later parts are
        // joined to it with a comma.
        if (!rest.empty()) text += (current_ && !blockSent_ ? ", " : "\nНе записано: ") + list(rest) + ".";
        return text;
    }

   private:
    std::vector<TWritePart> done_;
    std::optional<TWritePart> current_;
    bool blockSent_ = false;
    bool anySent_ = false;
};

}  // namespace

TGsmPage::TGsmPage(TDevice& device) : device_(device) {}
TGsmPage::~TGsmPage() = default;

// True when bit 0 of the shown slot's mode flags has kProfileModemCalls set, or when firmware_
// (the value last set by CommonStart) equals kFirmwareModemCallsAlways.
bool TGsmPage::ModemCallsShown() const {
    return settings_.ModeFlags(shownSlot).Has(0, kProfileModemCalls) ||
           firmware_ == kFirmwareModemCallsAlways;
}

// Controller mode, the controller check and the firmware number.
int TGsmPage::CommonStart() {
    // This must run before anything that uses firmware_; a device that is not identified as a
    // controller stops the operation before any other exchange.
    if (!IdentifyController(device_)) throw TReportedError(kOnlyControllersText);
    firmware_ = device_.ReadSoftwareVersion();
    return firmware_;
}

void TGsmPage::ShowAvailability(int firmware, size_t slot) {
    // The capability reply must hold at least kCapabilitySize bytes.
    const auto record = ReadBlock(device_, kParamModuleCapability, kModuleCapabilityIndex, kCapabilitySize);
    const TModuleCapability capability = TModuleCapability::FromBytes(record);
    bool lacksCsd = false;
    // The modem id is read only when a GSM module is fitted and the firmware is new enough. A
    // failed read leaves lacksCsd false.
    if (capability.gsmFitted && firmware > kFirmwareModemInfo) {
        const auto id = TryReadModemId(device_, slot);
        lacksCsd = id && GsmModemLacksCsd(*id);
    }
    availability_ = GsmAvailabilityOf(capability, lacksCsd);
}

void TGsmPage::Read() {
    WithGsmCheck([&] {
        const int v = CommonStart();
        ShowAvailability(v, shownSlot);
        // Working on a copy means a failed read in the middle leaves settings_ and serialBytes_
        // unchanged.
        TGsmSettings s = settings_;  // replaces the image only once the whole read has succeeded

        // No minimum size is set; a serial reply shorter than 10 bytes keeps all the bytes it has.
        const auto serial = ReadBlock(device_, kParamSerialText, 0);
        const std::string serialBytes(serial.begin(), serial.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                           serial.size(), kSerialKeySource)));

        // i1 is used only for slot 1's profile-0 flags block.
        const auto& i1 = kGsmSlotIndexes[1];
        // Text blocks have no minimum size, so an empty reply gives an empty text.
        auto text = [&](uint8_t index) { return DecodeGsmText(ReadGsm(device_, index)); };
        // Each kind of block is read for every slot before the next kind starts, in the same order
        // Write sends them.
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
            s.modules[slot].apn = text(kGsmSlotIndexes[slot].apn);
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
            s.modules[slot].apnUser = text(kGsmSlotIndexes[slot].apnUser);
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            s.modules[slot].apnPassword =
                DecodeGsmPassword(ReadGsm(device_, kGsmSlotIndexes[slot].apnPassword));
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            // Up to kFirmwareRadio the radio access block is not read, and 0 is stored.
            s.modules[slot].radioAccess =
                v > kFirmwareRadio
                    ? DecodeGsmSelector(ReadGsm(device_, kGsmSlotIndexes[slot].radioAccess, kMinByteReply),
                                        kRadioAccessItems.size())
                    : 0;
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            // A controller answering "argument unavailable" gets method 0 for that slot. Any other
            // error ends the read.
            try {
                s.modules[slot].checkMethod =
                    DecodeCheckMethod(ReadGsm(device_, kGsmSlotIndexes[slot].checkMethod, kMinByteReply));
            } catch (const TDeviceException& e) {
                if (e.code != kDeviceArgumentUnavailable) throw;
                s.modules[slot].checkMethod = 0;
            }
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            // A host block needs at least its two port bytes; the name may be missing.
            const TGsmHost host =
                DecodeGsmHost(ReadGsm(device_, kGsmSlotIndexes[slot].smtpServer, kMinWordReply));
            s.modules[slot].smtpPort = host.port;
            s.modules[slot].smtpServer = host.name;
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            // Up to kFirmwareModemInfo the secure mode is not read, and 0 is stored.
            s.modules[slot].secureSmtp =
                v > kFirmwareModemInfo
                    ? DecodeGsmSelector(ReadGsm(device_, kGsmSlotIndexes[slot].secureSmtp, kMinByteReply),
                                        kSecureSmtpItems.size())
                    : 0;
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
            s.modules[slot].smtpUser = text(kGsmSlotIndexes[slot].smtpUser);
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            s.modules[slot].smtpPassword =
                DecodeGsmPassword(ReadGsm(device_, kGsmSlotIndexes[slot].smtpPassword));
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
            s.modules[slot].senderName = text(kGsmSlotIndexes[slot].senderName);
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
            s.modules[slot].senderEmail = text(kGsmSlotIndexes[slot].senderEmail);
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            s.modules[slot].tcpServerPort =
                DecodeGsmWord(ReadGsm(device_, kGsmSlotIndexes[slot].tcpServerPort, kMinWordReply));
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            s.modules[slot].timeouts =
                DecodeGsmTimeouts(ReadGsm(device_, kGsmSlotIndexes[slot].timeouts, kMinTimeoutReply));
        }
        // The test looks at the firmware number's last two decimal digits: firmware 1234 is
        // compared as 34.
        s.hasProtocolAddresses = v % 100 >= kFirmwareAddressesMod;
        // Cleared first so that addresses from an earlier read do not survive on firmware without
        // them.
        s.addresses = {};
        if (s.hasProtocolAddresses) {
            // Only the first byte is used; the minimum size makes sure it exists.
            s.addresses.gss = ReadBlock(device_, kParamProtocolAddress, kGssAddressIndex, kGssAddressSize)[0];
            DecodeDlmsAddresses(ReadBlock(device_, kParamProtocolAddress, kDlmsAddressIndex, kMinDlmsReply),
                                s.addresses);
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            const TGsmHost host =
                DecodeGsmHost(ReadGsm(device_, kGsmSlotIndexes[slot].ntpServer, kMinWordReply));
            s.modules[slot].ntpPort = host.port;
            s.modules[slot].ntpServer = host.name;
        }
        for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
            s.modules[slot].utcOffset =
                DecodeUtcOffset(ReadGsm(device_, kGsmSlotIndexes[slot].utcOffset, kMinByteReply));
        }
        // For each recipient the address, flags and three selection records are read. Slot 1's
        // profile-0 flags are read right after recipient 0's flags, in the same position Write
        // sends them.
        for (size_t k = 0; k < kGsmRecipientCount; ++k) {
            TGsmRecipient& r = s.recipients[k];
            r.address = DecodeGsmRecipient(ReadGsm(device_, GsmRecipientIndex(k)));
            r.flags = DecodeGsmRecord(ReadGsm(device_, GsmProfileFlagsIndex(k), kMinRecordReply));
            if (k == 0)
                s.slot1Profile0Flags = DecodeGsmRecord(ReadGsm(device_, i1.profile0Flags, kMinRecordReply));
            r.meterSelection = DecodeGsmRecord(ReadGsm(device_, GsmMeterSelectionIndex(k), kMinRecordReply));
            r.secondSelection =
                DecodeGsmRecord(ReadGsm(device_, GsmSecondSelectionIndex(k), kMinRecordReply));
            r.controllerSelection =
                DecodeGsmRecord(ReadGsm(device_, GsmControllerSelectionIndex(k), kMinRecordReply));
        }
        // The image and the serial bytes are committed together, only after every read has
        // succeeded.
        settings_ = std::move(s);
        serialBytes_ = serialBytes;
    });
}

bool TGsmPage::Write() {
    // A text the controller's code page cannot carry would arrive changed: nothing is sent.
    if (const std::string problem = GsmTextProblem(settings_); !problem.empty()) throw TError(problem);
    return WithGsmCheck([&]() -> bool {
        const int v = CommonStart();
        // Secure SMTP needs a modem that has it; nothing is sent before this check.
        std::optional<std::string> modemId;
        // Only slot 0's modem id is read, and only above kFirmwareModemInfo. A failed read counts
        // as no id.
        if (v > kFirmwareModemInfo) modemId = TryReadModemId(device_, 0);
        if (settings_.modules[0].secureSmtp != 0 || settings_.modules[1].secureSmtp != 0) {
            // A missing id gives class 0 and the firmware message; a known id of any class other
            // than kModemClassSecureSmtp gives the modem message.
            const int modemClass = modemId ? GsmModemClass(*modemId) : 0;
            if (modemClass == 0) throw TError(kSecureSmtpFirmwareText);
            if (modemClass != kModemClassSecureSmtp) throw TError(kSecureSmtpModemText);
        }
        // In a macro there is no confirmation. Otherwise the confirmWrite hook decides when it is
        // set, or a yes/no question that defaults to yes.
        if (!UserInterface().MacroRunning()) {
            const bool go = confirmWrite
                                ? confirmWrite()
                                : UserInterface().AskYesNo(kGsmWriteConfirmTitle, kGsmWriteConfirmText, true);
            // Declining returns false before authorisation, so nothing has been written.
            if (!go) return false;
        }
        ShowAvailability(v, shownSlot);
        const auto serial = ReadBlock(device_, kParamSerialText, 0);
        // The serial bytes are read again from the controller being written, so the scramble key
        // belongs to that controller.
        serialBytes_.assign(serial.begin(), serial.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(serial.size(), kSerialKeySource)));
        const TGsmScrambleKey key = GsmScrambleKey(serialBytes_);

        // EndSession is reached only at the end of a complete write.
        device_.Authorize(kAuthGsmWrite);
        TWriteProgress progress;
        // BlockSent runs only after WriteParameter returns, so a write that throws is not counted
        // as sent.
        auto send = [&](uint8_t parameter, uint8_t index, std::span<const uint8_t> data) {
            device_.WriteParameter(parameter, index, data.data(), data.size());
            progress.BlockSent();
        };
        auto gsm = [&](uint8_t index, std::span<const uint8_t> data) { send(kParamGsm, index, data); };
        auto& modules = settings_.modules;
        try {
            progress.Begin(TWritePart::Apn);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
                gsm(kGsmSlotIndexes[slot].apn, EncodeGsmText(modules[slot].apn));
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
                gsm(kGsmSlotIndexes[slot].apnUser, EncodeGsmText(modules[slot].apnUser));
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                const TGsmTextField field =
                    EncodeGsmPassword(modules[slot].apnPassword, key, kApnPasswordBase);
                gsm(kGsmSlotIndexes[slot].apnPassword, field);
                // After sending, the password holds only the sent bytes. A later write therefore
                // resends them unchanged instead of scrambling the text again.
                modules[slot].apnPassword = {std::string(), field};
            }
            progress.Begin(TWritePart::Radio);
            // Up to kFirmwareRadio no radio access block is sent.
            if (v > kFirmwareRadio) {
                for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                    const uint8_t value = modules[slot].radioAccess;
                    gsm(kGsmSlotIndexes[slot].radioAccess, std::span(&value, 1));
                }
            }
            progress.Begin(TWritePart::CheckMethod);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                const uint8_t value = EncodeCheckMethod(modules[slot].checkMethod);
                try {
                    gsm(kGsmSlotIndexes[slot].checkMethod, std::span(&value, 1));
                } catch (const TDeviceException& e) {
                    // A controller that rejects the method argument gets item 0 in the image, and
                    // the write goes on with the next slot.
                    if (e.code != kDeviceArgumentUnavailable) throw;
                    modules[slot].checkMethod = 0;  // the controller does not know the method
                }
            }
            progress.Begin(TWritePart::SmtpServer);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                gsm(kGsmSlotIndexes[slot].smtpServer,
                    EncodeGsmHost({modules[slot].smtpPort, modules[slot].smtpServer}));
            }
            // The secure SMTP modes belong to the SMTP server part and are sent only above
            // kFirmwareModemInfo.
            if (v > kFirmwareModemInfo) {
                for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                    const uint8_t value = modules[slot].secureSmtp;
                    gsm(kGsmSlotIndexes[slot].secureSmtp, std::span(&value, 1));
                }
            }
            progress.Begin(TWritePart::SmtpUsers);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
                gsm(kGsmSlotIndexes[slot].smtpUser, EncodeGsmText(modules[slot].smtpUser));
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                const TGsmTextField field =
                    EncodeGsmPassword(modules[slot].smtpPassword, key, kSmtpPasswordBase);
                gsm(kGsmSlotIndexes[slot].smtpPassword, field);
                modules[slot].smtpPassword = {std::string(), field};
            }
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
                gsm(kGsmSlotIndexes[slot].senderName, EncodeGsmText(modules[slot].senderName));
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
                gsm(kGsmSlotIndexes[slot].senderEmail, EncodeGsmText(modules[slot].senderEmail));
            progress.Begin(TWritePart::TcpServer);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot)
                gsm(kGsmSlotIndexes[slot].tcpServerPort, EncodeGsmWord(modules[slot].tcpServerPort));
            progress.Begin(TWritePart::Timeouts);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                // The limits are applied to the image itself, so the stored values match what was
                // sent.
                ApplyTimeoutLimits(modules[slot].timeouts);
                gsm(kGsmSlotIndexes[slot].timeouts, EncodeGsmTimeouts(modules[slot].timeouts));
            }
            progress.Begin(TWritePart::Addresses);
            // This is recomputed from the current firmware. On firmware without addresses the
            // image's addresses are cleared and nothing is sent.
            settings_.hasProtocolAddresses = v % 100 >= kFirmwareAddressesMod;
            if (settings_.hasProtocolAddresses) {
                send(kParamProtocolAddress, kGssAddressIndex, std::span(&settings_.addresses.gss, 1));
                send(kParamProtocolAddress, kDlmsAddressIndex, EncodeDlmsAddresses(settings_.addresses));
            } else {
                settings_.addresses = {};
            }
            progress.Begin(TWritePart::Ntp);
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                gsm(kGsmSlotIndexes[slot].ntpServer,
                    EncodeGsmHost({modules[slot].ntpPort, modules[slot].ntpServer}));
            }
            for (size_t slot = 0; slot < kGsmSlotCount; ++slot) {
                const uint8_t value = EncodeUtcOffset(modules[slot].utcOffset);
                gsm(kGsmSlotIndexes[slot].utcOffset, std::span(&value, 1));
            }
            progress.Begin(TWritePart::Recipients);
            for (size_t k = 0; k < kGsmRecipientCount; ++k) {
                TGsmRecipient& r = settings_.recipients[k];
                gsm(GsmRecipientIndex(k), EncodeGsmRecipient(r.address));
                // The adjusted flags are stored back into the image before sending, so the image
                // holds what the controller receives.
                r.flags = ProfileFlagsToWrite(r.flags, k);
                gsm(GsmProfileFlagsIndex(k), EncodeGsmRecord(r.flags));
                if (k == 0)
                    gsm(kGsmSlotIndexes[1].profile0Flags, EncodeGsmRecord(settings_.slot1Profile0Flags));
                // The adjusted meter selection is also stored back into the image before sending.
                r.meterSelection = MeterSelectionToWrite(r.meterSelection);
                gsm(GsmMeterSelectionIndex(k), EncodeGsmRecord(r.meterSelection));
                gsm(GsmSecondSelectionIndex(k), EncodeGsmRecord(r.secondSelection));
                gsm(GsmControllerSelectionIndex(k), EncodeGsmRecord(r.controllerSelection));
            }
        } catch (const TDeviceException& e) {
            // When no block has gone out yet, the original error passes on unchanged.
            if (!progress.AnySent()) throw;
            // A missing GSM parameter after some blocks becomes the not-supported report, with the
            // progress text added.
            if (e.code == kDeviceParameterUnavailable) ReportGsmNotSupported(progress.Text());
            // Any other device error is raised with the progress text appended to its own text.
            throw TError(e.what() + progress.Text());
        } catch (const TError& e) {
            // Any other TError gets the same treatment: it passes unchanged when nothing was sent,
            // and otherwise carries the progress text.
            if (!progress.AnySent()) throw;
            throw TError(e.what() + progress.Text());
        }
        device_.EndSession();
        return true;
    });
}

// Starts a test transmission: the selected recipient's number is written as one byte to the shown
// slot's modem-state index.
void TGsmPage::WriteTestTransmission() {
    WithGsmCheck([&] {
        if (!IdentifyController(device_)) throw TReportedError(kOnlyControllersText);
        // An out-of-range selection returns before authorisation, so nothing is sent.
        if (selectedRecipient < 0 || selectedRecipient >= static_cast<int>(kGsmRecipientCount)) return;
        device_.Authorize(kAuthGsmWrite);
        const auto recipient = static_cast<uint8_t>(selectedRecipient);
        WriteGsm(device_, kGsmSlotIndexes[shownSlot].modemState, std::span(&recipient, 1));
        device_.EndSession();
    });
}

// Sends the pending command for the shown slot.
void TGsmPage::Special() {
    WithGsmCheck([&] {
        if (!IdentifyController(device_)) throw TReportedError(kOnlyControllersText);
        // Authorisation comes before the choice of command. A test transmission with no valid
        // recipient, or any other pending value, still opens and closes a session without writing
        // anything.
        device_.Authorize(kAuthGsmWrite);
        const TGsmSlotIndexes& idx = kGsmSlotIndexes[shownSlot];
        if (pendingSpecial == TGsmSpecial::TestTransmission) {
            if (selectedRecipient >= 0 && selectedRecipient < static_cast<int>(kGsmRecipientCount)) {
                const auto recipient = static_cast<uint8_t>(selectedRecipient);
                WriteGsm(device_, idx.modemState, std::span(&recipient, 1));
            }
        } else if (pendingSpecial == TGsmSpecial::NtpSync) {
            // An NTP sync writes the one byte kGsmStartSync to the slot's sync-state index.
            WriteGsm(device_, idx.syncState, std::span(&kGsmStartSync, 1));
        }
        device_.EndSession();
    });
}

std::unique_ptr<TGsmMonitor> TGsmPage::StartMonitor() {
    // The monitor gets the firmware number just read by CommonStart and the slot shown at this
    // moment. Later changes to shownSlot do not affect it.
    return WithGsmCheck([&] { return std::make_unique<TGsmMonitor>(device_, CommonStart(), shownSlot); });
}

}  // namespace tsk
