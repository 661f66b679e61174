#pragma once
// The message of a serial port that does not open: the first line names the COM port as the profile does,
// the second the device and what the user can do about it.
#include <string>

#include "core/connection/serial_line.h"

namespace tsk {

inline constexpr const char* kPortOpenErrorText = "Ошибка открытия порта:";

// path: the device the number stands for, empty when none does (the numbering in force is then listed).
std::string PortOpenErrorText(int comNumber, const std::string& path, SerialOpenFailure failure, int error);

}  // namespace tsk
