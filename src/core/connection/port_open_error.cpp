/*
 * Builds the message for a serial port that fails to open: a first line naming the COM number,
 * then either a note that the number maps to no device followed by the current numbering, or the
 * device path with a reason chosen by the failure kind. The permission reason names the group that
 * owns the device, read with stat and getgrgid. Failure kinds without advice of their own fall
 * back to the strerror text of the saved errno.
 */
#include "core/connection/port_open_error.h"

#include <grp.h>
#include <sys/stat.h>

#include <cstring>

#include "core/connection/com_names.h"

namespace tsk {
namespace {

// Debian and most of its kin give the serial devices to this group.
constexpr const char* kUsualSerialGroup = "dialout";

// A failed stat, a failed group lookup or an empty group name all yield the usual group, so the
// advice always names some group.
std::string OwningGroup(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return kUsualSerialGroup;
    const group* g = getgrgid(st.st_gid);
    return g && g->gr_name && *g->gr_name ? g->gr_name : kUsualSerialGroup;
}

// Lists every enumerated port as "COM<n> = <path>", separated by commas after the first, ending
// with a full stop; an empty enumeration gives a single sentence instead.
std::string Numbering() {
    const std::vector<TComPortEntry> ports = EnumerateComPorts();
    if (ports.empty()) return "Последовательных портов в системе нет.";
    std::string text = "Порты в системе:";
    for (size_t i = 0; i < ports.size(); ++i) {
        text += (i == 0 ? " COM" : ", COM") + std::to_string(ports[i].number) + " = " + ports[i].path;
    }
    return text + ".";
}

std::string Reason(const std::string& path, SerialOpenFailure failure, int error) {
    switch (failure) {
        case SerialOpenFailure::NoDevice:
            return "нет такого устройства (адаптер не подключен?). " + Numbering();
        case SerialOpenFailure::NoPermission: {
            const std::string group = OwningGroup(path);
            return "нет доступа. Пользователь должен входить в группу \"" + group +
                   "\", владеющую устройством (sudo usermod -aG " + group +
                   " ИМЯ_ПОЛЬЗОВАТЕЛЯ, затем войти в систему заново).";
        }
        case SerialOpenFailure::Busy: return "порт занят другой программой.";
        case SerialOpenFailure::NotSerial: return "это не последовательный порт.";
        case SerialOpenFailure::SettingsRefused: return "устройство не принимает параметры линии.";
        // None and Other carry no advice of their own, so the errno text stands in their place.
        case SerialOpenFailure::None:
        case SerialOpenFailure::Other: break;
    }
    return std::string(std::strerror(error)) + ".";
}

}  // namespace

std::string PortOpenErrorText(int comNumber, const std::string& path, SerialOpenFailure failure, int error) {
    std::string text = kPortOpenErrorText + ("COM" + std::to_string(comNumber)) + "\n";
    if (path.empty())
        return text + "Номеру COM" + std::to_string(comNumber) + " не сопоставлено устройство. " +
               Numbering();
    return text + path + ": " + Reason(path, failure, error);
}

}  // namespace tsk
