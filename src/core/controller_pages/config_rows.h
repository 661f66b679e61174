#pragma once
// The rows of the controller configuration page: one fixed table of named parameters of the controller and
// of the meter it sits in, each with its edit mask, its pick list and whether the user may change it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsk {

enum class ConfigEditStyle : uint8_t { Plain = 0, PickList = 2 };

struct TConfigRowSpec {
    const char* caption;  // the key; unique, so some captions end in no-break spaces
    const char* mask;     // edit mask, nullptr for none
    std::span<const char* const> pickList;
    bool readOnly;
    ConfigEditStyle style;
};

// Row numbers, in table order.
enum ConfigRow : int {
    kRowControllerHeader,
    kRowControllerId,
    kRowType,
    kRowSerial,
    kRowDate,
    kRowVersion,
    kRowUserId,
    kRowMainType,
    kRowMainBaud,
    kRowMainParity,
    kRowMainStop,
    kRowGsmType,
    kRowGsmBaud,
    kRowGsmParity,
    kRowGsmStop,
    kRowModes,
    kRowPollPeriod,
    kRowAnswerTimeout,
    kRowCommandDelay,
    kRowMeterHeader,
    kRowMeterId,
    kRowMeterType,
    kRowMeterSerial,
    kRowMeterDate,
    kRowMeterVersion,
    kRowMeterUserId,
    kRowMeterAddress,
    kRowPort1Type,
    kRowPort1Baud,
    kRowPort1Parity,
    kRowPort1Stop,
    kRowPort2Type,
    kRowPort2Baud,
    kRowPort2Parity,
    kRowPort2Stop,
    kConfigRowCount
};

// The four rows that show one interface: its type, baud rate, parity and stop bits.
struct TInterfaceRows {
    int type;
    int baud;
    int parity;
    int stop;
};
inline constexpr TInterfaceRows kMainInterfaceRows = {kRowMainType, kRowMainBaud, kRowMainParity,
                                                      kRowMainStop};
inline constexpr TInterfaceRows kGsmInterfaceRows = {kRowGsmType, kRowGsmBaud, kRowGsmParity, kRowGsmStop};
inline constexpr TInterfaceRows kPort1Rows = {kRowPort1Type, kRowPort1Baud, kRowPort1Parity, kRowPort1Stop};
inline constexpr TInterfaceRows kPort2Rows = {kRowPort2Type, kRowPort2Baud, kRowPort2Parity, kRowPort2Stop};

// Pick lists; where a value travels, the item index is the value on the wire.
inline constexpr const char* kInterfaceTypeItems[] = {"RS232", "RS485", "MBUS", "нет", "Токовая петля"};
inline constexpr const char* kBaudRateItems[] = {"100",  "300",  "600",   "1200", "2400",
                                                 "4800", "9600", "19200", "38400"};
inline constexpr const char* kParityItems[] = {"без паритета", "нечетность", "четность"};
inline constexpr const char* kStopBitsItems[] = {"1", "2"};

// Column titles of the table.
inline constexpr char kConfigKeyTitle[] = "Параметр";
inline constexpr char kConfigValueTitle[] = "Значение";

std::span<const TConfigRowSpec, kConfigRowCount> ConfigRowTable();
const TConfigRowSpec& ConfigRowSpec(int row);  // row must be 0..kConfigRowCount - 1
std::string_view ConfigCaption(int row);

// The row whose caption is exactly key.
std::optional<int> FindConfigRow(std::string_view key);

// The user may change the value: a plain row that is not read-only, or any pick-list row (a read-only one
// takes only items of its list).
bool IsConfigRowEditable(int row);
// The row that is current after a rebuild: the first that is not read-only.
int FirstWritableConfigRow();
// Group headers ("Контроллер", "Счетчик") begin with a blank.
bool IsConfigGroupHeader(int row);

// What an edit mask admits: "c" one optional character of any kind, "9" one optional digit; the part after
// the first ";" only says how the editor stores the text.
struct TEditMask {
    size_t maxLength = 0;
    bool digitsOnly = false;
};
std::optional<TEditMask> ParseEditMask(const char* mask);  // nullopt for no mask

// The index of text in the list, if it is one of its items.
std::optional<int> PickIndex(std::span<const char* const> list, std::string_view text);

// The values of all rows (UTF-8), as the page shows them.
using TConfigValues = std::array<std::string, kConfigRowCount>;

}  // namespace tsk
