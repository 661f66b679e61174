/*
 * Puts a test-bench seat on line for a connection profile named "CLOU_<seat>". NamesBenchSeat
 * recognises such names. SelectBenchSeat checks the digits, reads the control program's window
 * title and time-out from the settings file, finds that window and sends it the seat request. Any
 * answer other than the seat number itself is turned into a TError.
 */
#include "core/protocol/bench_seat.h"

#include <string_view>

#include "core/error.h"
#include "core/text/ini_file.h"
#include "core/text/integer_text.h"

namespace tsk {
namespace {

constexpr std::string_view kSeatPrefix = "CLOU_";
constexpr const char* kCalibrationTitle = "Калибровка электросчетчиков";
constexpr const char* kVerificationTitle = "Поверка электросчетчиков";
constexpr const char* kOfProgram = " в программе CHECK.EXE управления CLOU";
constexpr int kDefaultTimeoutSeconds = 5;
// More digits than this do not fit the answer's integer.
constexpr size_t kMaxSeatDigits = 9;

// The control program's answers other than the seat number echoed back.
enum SeatAnswer : int { kNoDirectControl = 0, kWrongSeat = -1, kSeatError = -2 };

}  // namespace

bool NamesBenchSeat(const std::string& profileName) {
    // "CLOU_" alone is not a seat name: at least one character must follow the prefix.
    return profileName.size() > kSeatPrefix.size() && profileName.starts_with(kSeatPrefix);
}

void SelectBenchSeat(const std::string& profileName, const std::string& settingsFile,
                     TBenchControl& control) {
    const std::string digits = profileName.substr(kSeatPrefix.size());
    // The name is typed by hand: "CLOU_7a" must not select some other seat.
    if (digits.size() > kMaxSeatDigits || digits.find_first_not_of("0123456789") != std::string::npos)
        throw TError("Неверный номер места стенда в имени подключения " + profileName);
    // At most nine digits keep the value within int, for example 999999999.
    const auto seat = static_cast<int>(ParseDecimal(digits, 0, INT_MAX, TBlanks::None).value_or(0));

    const TIniFile ini(settingsFile);
    std::string title = ini.ReadString("common", "clou_title", "");
    const int timeoutSeconds = ini.ReadInteger("common", "clou_timeout", kDefaultTimeoutSeconds);
    // A zero or negative setting gives a time-out of 0 ms; a positive one is converted from
    // seconds.
    const unsigned timeoutMs = timeoutSeconds > 0 ? static_cast<unsigned>(timeoutSeconds) * 1000U : 0U;

    if (title.empty()) {
        // Without a configured title, the calibration window is used when it is open, and the
        // verification window otherwise.
        title = control.FindWindow(kCalibrationTitle) ? kCalibrationTitle : kVerificationTitle;
    }
    if (!control.FindWindow(title)) throw TError("Не найдена программа CHECK.EXE управления CLOU");

    const int answer = control.SendSeatRequest(title, seat, timeoutMs);
    // The program confirms a seat by answering with its number; every other answer is an error.
    if (answer == seat) return;
    const std::string seatText = std::to_string(seat);
    switch (answer) {
        case kNoDirectControl:
            throw TError(std::string("Не открыто окно прямого управления стендом") + kOfProgram);
        case kWrongSeat: throw TError("Неверный номер места " + seatText + kOfProgram);
        case kSeatError: throw TError("Ошибка установки места " + seatText + kOfProgram);
        default: throw TError("Неопределенная ошибка установки места " + seatText + kOfProgram);
    }
}

}  // namespace tsk
