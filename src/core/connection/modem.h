#pragma once
// The dial-up modem port: a Hayes (AT command) modem on a local serial line. Open initialises the modem
// once, dials and waits for the carrier; Close hangs up; in between frames pass through the call unchanged.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/connection/com_variants.h"
#include "core/connection/modem_settings.h"
#include "core/connection/port.h"

namespace tsk {

inline constexpr const char* kNoModemText = "Нет связи с модемом";
inline constexpr const char* kModemInitErrorText = "Ошибка в строке запроса к модему: ";
inline constexpr const char* kNoRemoteModemText = "Нет связи с удаленным модемом";
inline constexpr const char* kLineBusyText = "Телефонная линия занята";
inline constexpr const char* kNoDialToneText = "Модем не подключен к телефонной линии";
inline constexpr const char* kDialErrorText = "Ошибка при наборе номера абонента";
inline constexpr const char* kRemoteHungUpText = "Удаленный модем разорвал соединение";
inline constexpr const char* kModemInitWaitText = "Инициализация модема...";
inline constexpr const char* kModemDialWaitText = "Ожидание соединения с ";
inline constexpr const char* kNoCarrierLinesText =
    "Линия модема не передает сигнал наличия несущей (RLSD): соединение считается установленным, "
    "пока программа не разорвет его сама";

enum class TModemState : uint8_t { Uninitialised = 0, LineDown = 1, Connected = 2 };

// What a modem's answer to a dial says.
enum class TDialAnswer { Connected, KeepWaiting, NoCarrier, Busy, NoDialTone, NoAnswer, Error };
TDialAnswer ClassifyDialAnswer(std::string_view answer);

// The serial settings of the line to the modem.
SerialSettings ModemLineSettings(const TModemPrm& prm);

class TModem : public TPort {
   public:
    explicit TModem(std::string_view params);
    explicit TModem(const TModemPrm& prm);
    ~TModem() override;

    // Returns the idle hang-up seconds. An open call is kept as it is. On failure the serial line is
    // released and the state is what it was before; a call begun is broken off (the modem on-hook).
    int Open() override;
    // Hangs up a connected line ("+++" between guard times, then ATH) and releases the serial line.
    void Close() override;
    int Write(const uint8_t* buf, int len) override;
    // Raises "Удаленный модем разорвал соединение" when the modem reports NO CARRIER inside the data.
    // Keeps the line's own silence as the end of a reply: two modems' buffers can split a frame by more
    // than a short guard, so end is not asked.
    int Read(uint8_t* buf, int max, unsigned timeoutMs, TReplyEnd* end = nullptr) override;
    void Purge() override { line_.Purge(); }
    PortKind Kind() const override { return PortKind::Modem; }
    bool SameSettings(const TPort& other) const override;

    const TModemPrm& Settings() const { return prm_; }
    TModemState State() const { return state_; }
    bool LineOpen() const { return line_.IsOpen(); }

   private:
    bool LineUp();
    // Sends "AT" + command (nothing for an empty command) and returns the modem's answer line.
    std::string SendAT(std::string_view command, unsigned timeoutSeconds);
    void SendInit(const std::string& command);
    void Dial();
    void BreakOffCall();
    void HangUp();

    TModemPrm prm_;
    TRS232 line_;
    TModemState state_ = TModemState::Uninitialised;
    bool carrierNoticeGiven_ = false;
    std::array<uint8_t, 64> answer_{};
};

}  // namespace tsk
