/*
 * Polls one module slot of the controller for a live modem monitor. Unless a stop was already
 * requested, each Step installs a user interface whose abort check also reports the monitor's stop
 * flag. It then runs one ReadCycle that fills the view, and sends a restart command when the
 * request asks for one. The stop flag stopRequested_ is shared between the wrapper and Step: it
 * prevents new exchanges, turns the cancel it causes into a plain false result, and is checked
 * again after the reads. A missing GSM parameter becomes the "not supported" message.
 */
#include <optional>
#include <string_view>
#include <vector>

#include "core/controller_pages/gsm_blocks.h"
#include "core/controller_pages/gsm_device.h"
#include "core/controller_pages/gsm_page.h"
#include "core/error.h"
#include "core/text/cp1251.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

// The user interface of the program, with the monitor's stop request as one more reason to cancel: "Ввод"
// pressed while a step waits for a reply ends that wait at once.
class TStopAwareUserInterface : public TUserInterface {
   public:
    // Both are held by reference, so the wrapped interface and the stop flag must outlive this
    // object. The flag is read afresh on every CheckAbort.
    TStopAwareUserInterface(TUserInterface& inner, const bool& stop) : inner_(inner), stop_(stop) {}

    // Setting the flag makes the next abort check report a cancel, and that cancel ends a wait for
    // a reply.
    bool CheckAbort() override { return inner_.CheckAbort() || stop_; }
    // Every call other than CheckAbort is passed to the wrapped interface unchanged.
    void BeginWait() override { inner_.BeginWait(); }
    void EndWait() override { inner_.EndWait(); }
    bool HasWaitWindow() const override { return inner_.HasWaitWindow(); }
    void SetWaitText(const std::string& text) override { inner_.SetWaitText(text); }
    std::string WaitText() const override { return inner_.WaitText(); }
    void ShowWarning(const std::string& text) override { inner_.ShowWarning(text); }
    void ShowMessage(const std::string& title, const std::string& text) override {
        inner_.ShowMessage(title, text);
    }
    bool AskYesNo(const std::string& title, const std::string& text, bool defaultYes) override {
        return inner_.AskYesNo(title, text, defaultYes);
    }
    std::optional<std::string> PromptPassword(const std::string& prompt, const std::string& title) override {
        return inner_.PromptPassword(prompt, title);
    }
    std::optional<TPasswordChange> PromptPasswordChange(const std::string& title) override {
        return inner_.PromptPasswordChange(title);
    }
    bool ModifiersHeld() const override { return inner_.ModifiersHeld(); }
    bool MacroRunning() const override { return inner_.MacroRunning(); }

   private:
    TUserInterface& inner_;
    const bool& stop_;
};

// Installs the stop-aware interface for the length of a step.
class TStopScope {
   public:
    // previous_ is declared before ui_, so it is initialised first, and ui_ wraps the interface
    // that was active on entry.
    explicit TStopScope(const bool& stop) : previous_(UserInterface()), ui_(previous_, stop) {
        SetUserInterface(&ui_);
    }
    // The previous interface is restored even when the step throws.
    ~TStopScope() { SetUserInterface(&previous_); }
    // The scope cannot be copied, so the previous interface is restored exactly once.
    TStopScope(const TStopScope&) = delete;
    TStopScope& operator=(const TStopScope&) = delete;

   private:
    TUserInterface& previous_;
    TStopAwareUserInterface ui_;
};

}  // namespace

// firmware stays fixed for the monitor's life and decides which optional reads each cycle makes.
TGsmMonitor::TGsmMonitor(TDevice& device, int firmware, size_t slot)
    : device_(device), firmware_(firmware), slot_(slot) {}

bool TGsmMonitor::Step(const TGsmMonitorRequest& request, TGsmMonitorView& view) {
    // Once a stop has been requested, no further exchange starts.
    if (stopRequested_) return false;
    TStopScope scope(stopRequested_);
    try {
        ReadCycle(request, view);
        // A stop that arrives during the reads skips the restart command.
        if (stopRequested_) return false;
        if (request.restart) {
            device_.Authorize(kAuthGsmWrite);
            // The restart command is a write with no data to the slot's restart index, made inside
            // its own authorised session.
            device_.WriteParameter(kParamGsm, kGsmSlotIndexes[slot_].restart, nullptr, 0);
            device_.EndSession();
        }
    } catch (const TUserAbort&) {
        // A cancel caused by the stop flag ends the monitor quietly with false. A cancel coming
        // from the wrapped interface is passed on.
        if (stopRequested_) return false;
        throw;
    } catch (const TError& e) {
        // A missing GSM parameter is handled as ReportGsmNotSupported handles it, with no extra
        // text.
        if (const auto* d = dynamic_cast<const TDeviceException*>(&e);
            d && d->code == kDeviceParameterUnavailable) {
            if (UserInterface().MacroRunning()) throw TError(kGsmNotSupportedText);
            UserInterface().ShowMessage(kGsmNotSupportedTitle, kGsmNotSupportedText);
            throw TReportedError(kGsmNotSupportedText);
        }
        throw;
    }
    // The result is true when the cycle completed and no stop came in meanwhile.
    return !stopRequested_;
}

void TGsmMonitor::ReadCycle(const TGsmMonitorRequest& request, TGsmMonitorView& view) {
    const TGsmSlotIndexes& idx = kGsmSlotIndexes[slot_];
    // The modem's identification and signal quality only feed the hint; their failures are ignored.
    std::string collected;
    // The modem id is read only above kFirmwareModemInfo, and signal quality only above
    // kFirmwareRadio. Any failure here except a cancel is swallowed and keeps what was collected
    // so far.
    try {
        if (firmware_ > kFirmwareModemInfo) collected = PrintableModemText(ReadGsm(device_, idx.modemId));
        if (firmware_ > kFirmwareRadio) {
            const auto quality = ReadGsm(device_, idx.signalQuality);
            // The caption shows the quality reply's text even when that text is empty.
            view.caption = "Результаты тестов (CSQ=" + GsmReplyText(quality) + ")";
            // A quality reply that is empty or starts with a zero byte adds nothing to the hint.
            if (!quality.empty() && quality[0] != 0) {
                collected += "\n" + PrintableModemText(quality);
                collected += RadioTechnologyLine(collected);
            }
        }
    } catch (const TUserAbort&) {
        throw;
    } catch (const TError&) {
    }
    // ":(" is shown as the hint when neither read gave any text.
    view.csdHint = collected.empty() ? ":(" : collected;

    // These three reads are required: a reply shorter than its record raises TError out of the
    // step.
    view.state = TModemStateRecord::FromBytes(ReadGsm(device_, idx.modemState, kModemStateSize));
    view.flags = TModemStatusFlags::FromBytes(ReadGsm(device_, idx.statusFlags, kModemStatusSize));
    view.profileNumber = Hex2(view.state.profile);
    view.profileName = ProfileNameText(view.state.profile);
    view.currentCode = Hex4(view.state.step);
    view.currentText = StepCodeText(view.state.step);
    view.testCode = Hex4(view.state.testCode);
    view.testText = TestCodeText(view.state.testCode, view.state.extra);
    view.indicators = IndicatorsOf(view.flags);

    view.sync = TSyncStateRecord::FromBytes(ReadGsm(device_, idx.syncState, kSyncStateSize));
    view.syncCode = Hex4(view.sync.attemptCode);
    view.syncText = SyncAttemptText(view.sync);
    view.syncOkCode = Hex4(view.sync.successCode);
    view.syncOkText = StepCodeText(view.sync.successCode);
    view.syncOkCorrection = SyncCorrectionText(view.sync);

    if (request.infoShown) {
        const uint8_t infoIndexes[] = {idx.modemId, idx.imei, idx.imsi, idx.ccid};
        const auto item = static_cast<size_t>(request.infoItem);
        try {
            view.info =
                item < std::size(infoIndexes) ? GsmReplyText(ReadGsm(device_, infoIndexes[item])) : "???";
        } catch (const TUserAbort&) {
            throw;
        } catch (const TError&) {
            view.info = "???";
        }
    }
}

}  // namespace tsk
