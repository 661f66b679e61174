#pragma once
// COM numbers and serial devices.
//
// Profiles and the settings editors name a serial line by its number n ("COM"n, 1..255). On this
// platform a number stands for a device path by this rule:
//
// 1. The settings file, section [ports], key "COM"n (any letter case), value a device path, maps n to
//    that path. Such a table entry always wins. Keys that are not "COM" followed by a number from 1 to
//    255, and empty values, are ignored.
// 2. Every present device that no table entry names (symbolic links are followed when comparing) gets
//    the lowest number the table leaves free, counting from 1, in this fixed order:
//      /dev/ttyS<k>    by ascending k, real UARTs only: the node must have /sys/class/tty/ttyS<k>/device
//                      and its /sys/class/tty/ttyS<k>/type must not read 0 (no UART behind it);
//      /dev/ttyUSB<k>  by ascending k (ttyUSB2 before ttyUSB10);
//      /dev/ttyACM<k>  by ascending k.
//    Other devices (ttyAMA, rfcomm, pseudo-terminals...) are reached through the table.
//
// The port list holds the table entries whose device exists and the numbered devices, in ascending
// numeric order (COM2 before COM10). Numbers given by the rule can shift when devices come and go;
// a table entry (for example to a /dev/serial/by-id/ link) keeps a number fixed.
#include <string>
#include <vector>

namespace tsk {

struct TComPortEntry {
    int number = 0;
    std::string path;  // device path
    std::string byId;  // name of the /dev/serial/by-id/ link that leads to the device; empty if none
};

// Where the rule looks; the defaults are the live system.
struct TComNamingRoots {
    std::string settingsFile;  // ini file with the [ports] table; empty: none
    std::string devRoot = "/dev";
    std::string sysRoot = "/sys";
};

// The live system with the settings file in force (SettingsFilePath()).
TComNamingRoots SystemComNamingRoots();

// The device path of "COM"n; empty when no device is mapped to n. A table entry is returned
// whether or not its device is present.
std::string ComDevicePath(int n);
std::string ComDevicePath(int n, const TComNamingRoots& roots);

std::vector<TComPortEntry> EnumerateComPorts();
std::vector<TComPortEntry> EnumerateComPorts(const TComNamingRoots& roots);

// "COM"n for every port of EnumerateComPorts.
std::vector<std::string> EnumerateComPortNames();
std::vector<std::string> EnumerateComPortNames(const TComNamingRoots& roots);

}  // namespace tsk
