/*
 * Builds a map from COM number to device path each time it is asked. The map starts from the
 * [ports] table in the ini file and then adds the /dev devices that the rule picks, each taking
 * the lowest free number. ComDevicePath looks up one number in a freshly built map.
 * EnumerateComPorts keeps only the paths that exist and adds the by-id link name for each. Nothing
 * is cached, so every call reads the file and scans the directories again.
 */
#include "core/connection/com_names.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "core/settings_path.h"
#include "core/text/ini_file.h"
#include "core/text/integer_text.h"

namespace tsk {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxComNumber = 255;
constexpr const char* kPortsSection = "ports";

// The number k after prefix when name is prefix followed by digits only.
bool NumberAfter(std::string_view name, std::string_view prefix, unsigned long& k) {
    // The name must be strictly longer than the prefix, so a bare "COM" or "ttyS" carries no
    // number.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    const std::string_view digits = name.substr(prefix.size());
    // Digits only: "COM+5" and "COM-5" name no port.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // A digit run that ParseDecimal rejects makes the name count as no match.
    const auto value = ParseDecimal(digits, 0, INT64_MAX, TBlanks::None);
    if (!value) return false;
    k = static_cast<unsigned long>(*value);
    return true;
}

// n of a "COM"n key in any letter case; 0 for anything else.
int ComKeyNumber(std::string key) {
    // Only the first three characters are upper-cased, so "com7" and "Com7" both match while the
    // digits stay untouched.
    for (size_t i = 0; i < key.size() && i < 3; ++i) {
        if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
    }
    unsigned long n = 0;
    // The number must lie in 1..255, so "COM0" and "COM256" both give 0.
    if (!NumberAfter(key, "COM", n) || n < 1 || n > kMaxComNumber) return 0;
    return static_cast<int>(n);
}

std::map<int, std::string> ReadTable(const std::string& settingsFile) {
    std::map<int, std::string> table;
    // With no settings file the table is empty and no ini file is opened.
    if (settingsFile.empty()) return table;
    const TIniFile ini(settingsFile);
    for (const std::string& key : ini.ReadSection(kPortsSection)) {
        const int n = ComKeyNumber(key);
        // Keys such as "COM3" and "com3" give the same number; the first one in section order is
        // kept.
        if (n == 0 || table.count(n) != 0) continue;
        std::string path = ini.ReadString(kPortsSection, key, "");
        // An empty value is skipped, which leaves that number free for the rule's devices.
        if (!path.empty()) table.emplace(n, std::move(path));
    }
    return table;
}

// Paths compared through symbolic links, so that a by-id link and its device count as one.
std::string Resolved(const std::string& path) {
    std::error_code ec;
    // canonical fails for a path that does not exist. The lexical form still lets an unplugged
    // table entry be compared.
    fs::path p = fs::canonical(path, ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // A type file that cannot be read gives an empty line, which is not "0" and so counts as a
    // real UART.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// Legacy UART nodes exist whether or not a UART is there; the kernel tells them apart in sysfs.
bool IsRealUart(const std::string& sysRoot, const std::string& name) {
    const fs::path tty = fs::path(sysRoot) / "class" / "tty" / name;
    std::error_code ec;
    // A node without a device entry is not backed by hardware, whatever its type file says.
    if (!fs::exists(tty / "device", ec)) return false;
    return ReadFirstLine(tty / "type") != "0";
}

// Present devices the rule numbers, in the rule's order.
std::vector<std::string> RuleDevices(const TComNamingRoots& roots) {
    static constexpr std::string_view kPrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};
    std::vector<std::pair<unsigned long, std::string>> found[std::size(kPrefixes)];
    std::error_code ec;
    // A missing or unreadable devRoot ends the scan quietly with no devices.
    for (fs::directory_iterator it(roots.devRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (size_t i = 0; i < std::size(kPrefixes); ++i) {
            unsigned long k = 0;
            if (NumberAfter(name, kPrefixes[i], k)) found[i].emplace_back(k, name);
        }
    }
    std::vector<std::string> devices;
    for (size_t i = 0; i < std::size(kPrefixes); ++i) {
        // The pairs sort by numeric k first, so ttyUSB2 comes before ttyUSB10; names with the same
        // k fall back to name order.
        std::sort(found[i].begin(), found[i].end());
        for (const auto& [k, name] : found[i]) {
            // Only the ttyS bucket is filtered through sysfs.
            if (i == 0 && !IsRealUart(roots.sysRoot, name)) continue;
            devices.push_back((fs::path(roots.devRoot) / name).string());
        }
    }
    return devices;
}

// Number -> device path: the table, then the rule's devices in the numbers the table leaves free.
std::map<int, std::string> ComMap(const TComNamingRoots& roots) {
    std::map<int, std::string> map = ReadTable(roots.settingsFile);
    std::set<std::string> named;
    for (const auto& [n, path] : map) named.insert(Resolved(path));
    int next = 1;
    // For example, with a table of COM1 and COM3 and devices ttyS0, ttyUSB0 and ttyUSB1, those
    // devices get COM2, COM4 and COM5.
    for (const std::string& device : RuleDevices(roots)) {
        if (named.count(Resolved(device)) != 0) continue;
        while (next <= kMaxComNumber && map.count(next) != 0) ++next;
        // Once 255 is used up, the remaining devices get no number.
        if (next > kMaxComNumber) break;
        map.emplace(next++, device);
    }
    return map;
}

// Resolved device path -> the by-id link name leading to it (the first in name order).
std::map<std::string, std::string> ByIdNames(const std::string& devRoot) {
    std::map<std::string, std::string> names;
    std::error_code ec;
    const fs::path dir = fs::path(devRoot) / "serial" / "by-id";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string link = it->path().filename().string();
        // Directory order is unspecified. Keeping the smaller name on a collision makes the result
        // the alphabetically first link.
        auto [pos, added] = names.emplace(Resolved(it->path().string()), link);
        if (!added && link < pos->second) pos->second = link;
    }
    return names;
}

}  // namespace

TComNamingRoots SystemComNamingRoots() { return TComNamingRoots{SettingsFilePath(), "/dev", "/sys"}; }

std::string ComDevicePath(int n) { return ComDevicePath(n, SystemComNamingRoots()); }

std::string ComDevicePath(int n, const TComNamingRoots& roots) {
    // An out-of-range number returns empty without reading the table or scanning devices.
    if (n < 1 || n > kMaxComNumber) return {};
    const auto map = ComMap(roots);
    auto it = map.find(n);
    return it != map.end() ? it->second : std::string();
}

std::vector<TComPortEntry> EnumerateComPorts() { return EnumerateComPorts(SystemComNamingRoots()); }

std::vector<TComPortEntry> EnumerateComPorts(const TComNamingRoots& roots) {
    const auto byId = ByIdNames(roots.devRoot);
    std::vector<TComPortEntry> ports;
    for (const auto& [n, path] : ComMap(roots)) {
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;  // a table entry whose device is unplugged
        TComPortEntry entry{n, path, {}};
        if (auto it = byId.find(Resolved(path)); it != byId.end()) entry.byId = it->second;
        ports.push_back(std::move(entry));
    }
    return ports;
}

std::vector<std::string> EnumerateComPortNames() { return EnumerateComPortNames(SystemComNamingRoots()); }

std::vector<std::string> EnumerateComPortNames(const TComNamingRoots& roots) {
    std::vector<std::string> names;
    for (const TComPortEntry& entry : EnumerateComPorts(roots))
        names.push_back("COM" + std::to_string(entry.number));
    return names;
}

}  // namespace tsk
