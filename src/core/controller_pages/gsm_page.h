#pragma once
// The GSM module page without a screen: the settings image and everything the page does with the
// controller. The view (gui) owns one TGsmPage, binds its editors to Settings() and calls:
//
//   Read()                  the page's Read; Ctrl+Alt held: StartMonitor() instead.
//   Write()                 the page's Write; Ctrl+Alt held: WriteTestTransmission() instead.
//   Special()               pendingSpecial 1 test transmission to selectedRecipient, 2 NTP synchronisation
//                           now; then StartMonitor().
//   StartMonitor()          the monitor's start (controller check, firmware number); then the view calls
//                           TGsmMonitor::Step() every 100 ms until it returns false, and RequestStop() from
//                           the dialog's "Ввод" (a step that is exchanging then ends at once).
//
// Each runs with the connection open and raises what the device layer raises (TError, TDeviceException)
// for the window to show. A device that is not the controller, or one that does not serve GSM requests,
// has been told to the user already: TReportedError (in a running macro the GSM message is not shown but
// raised as a TError, so the macro stops with it). A write stopped half-way says which parts were written.
// After each operation Availability(), Firmware() and the image hold what the view shows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/controller_pages/gsm_settings.h"
#include "core/controller_pages/gsm_status.h"
#include "core/controller_pages/module_capability.h"
#include "core/protocol/device.h"

namespace tsk {

inline constexpr const char* kGsmNotSupportedTitle = "Предупреждение";
inline constexpr const char* kGsmNotSupportedText = "Счетчик не поддерживает работу с GSM-модемом!";
inline constexpr const char* kSecureSmtpFirmwareText =
    "ПО счетчика не поддерживает безопасные соединения SMTP !";
inline constexpr const char* kSecureSmtpModemText =
    "GSM-модем в счетчике не поддерживает безопасные соединения SMTP !";
inline constexpr const char* kGsmWriteConfirmTitle = "Запись";
inline constexpr const char* kGsmWriteConfirmText = "Записать настройки GSM-модема в контроллер?";

// Firmware gates: the modem identification and secure SMTP, the radio access technology and the signal
// quality, the protocol addresses.
inline constexpr int kFirmwareModemInfo = 103;    // V > 103
inline constexpr int kFirmwareRadio = 105;        // V > 105
inline constexpr int kFirmwareAddressesMod = 10;  // V mod 100 >= 10
inline constexpr int kFirmwareModemCallsAlways = 350;

enum class TGsmSpecial { None = 0, TestTransmission = 1, NtpSync = 2 };

class TGsmMonitor;

class TGsmPage {
   public:
    explicit TGsmPage(TDevice& device);
    ~TGsmPage();

    TGsmSettings& Settings() { return settings_; }
    const TGsmSettings& Settings() const { return settings_; }

    // The slot the editor shows (always 0: the module selector has no tabs) and the recipient selected in
    // its selector (-1: none).
    size_t shownSlot = 0;
    int selectedRecipient = 0;
    TGsmSpecial pendingSpecial = TGsmSpecial::None;
    // Asked before a write sends anything, unless a macro runs; false stops the write. Default: the user
    // interface's yes/no question kGsmWriteConfirmText.
    std::function<bool()> confirmWrite;

    // The availability row of the last read or write ("CSD", "SMS", "GPRS", "ROUTER").
    const TGsmAvailability& Availability() const { return availability_; }
    // The controller's firmware number as the last operation read it; 0 before.
    int Firmware() const { return firmware_; }
    // "Разрешение модемных соединений" as shown: the flag of the shown slot, or firmware 350.
    bool ModemCallsShown() const;

    // Replaces the image with the controller's. A read that fails keeps the image as it was.
    void Read();
    // Sends the image. A text with a character CP1251 lacks stops it before anything is sent
    // (GsmTextProblem). Applies the timeout limits and the flag rules to the image first (the view shows the
    // corrected values); a password sent is wiped from the image. Returns false when the user declined.
    bool Write();
    // Ctrl+Alt write: only a test transmission to the selected recipient.
    void WriteTestTransmission();
    // The page's special operation; the view starts the monitor afterwards.
    void Special();
    // The monitor after its start, or raises as the operations do.
    std::unique_ptr<TGsmMonitor> StartMonitor();

   private:
    int CommonStart();
    void ShowAvailability(int firmware, size_t slot);

    TDevice& device_;
    TGsmSettings settings_;
    std::string serialBytes_;  // the scrambling key's source, parameter 0x12 as last read
    TGsmAvailability availability_;
    int firmware_ = 0;
};

// What the test dialog asks of the next monitor step.
struct TGsmMonitorRequest {
    bool restart = false;    // "Перезапуск GSM-модема" was pressed
    bool infoShown = false;  // the information button "V" is down
    int infoItem = 0;        // 0 "Rev.", 1 "IMEI", 2 "IMSI", 3 "CCID"
};

// What the test dialog shows after a step.
struct TGsmMonitorView {
    std::string caption = "Результаты тестов";  // "Результаты тестов (CSQ=...)" once the quality is read
    std::string csdHint = ":(";                 // modem identification and signal quality
    std::string currentCode, currentText;    // "Текущая передача:"
    std::string testCode, testText;          // "Тестовая передача:"
    std::string profileNumber, profileName;  // "Текущий профиль:"
    std::string syncCode, syncText;          // "Синхронизация времени:"
    std::string syncOkCode, syncOkText, syncOkCorrection;  // "Синхронизация времени (успешная):"
    std::string info;                                      // the chosen identification text, "???" on failure
    TModemIndicators indicators;
    TModemStateRecord state;
    TModemStatusFlags flags;
    TSyncStateRecord sync;
};

inline constexpr std::array<const char*, 4> kGsmInfoItems = {"Rev.", "IMEI", "IMSI", "CCID"};

class TGsmMonitor {
   public:
    TGsmMonitor(TDevice& device, int firmware, size_t slot);

    // One cycle: reads the module's state into view (and restarts the modem when asked). False when the
    // monitor has ended: RequestStop() was called before or during the step; nothing is raised then.
    bool Step(const TGsmMonitorRequest& request, TGsmMonitorView& view);
    // "Ввод": ends the monitor; an exchange under way is cut short.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

   private:
    void ReadCycle(const TGsmMonitorRequest& request, TGsmMonitorView& view);

    TDevice& device_;
    int firmware_;
    size_t slot_;
    bool stopRequested_ = false;
};

}  // namespace tsk
