/*
 * Reads and writes the four search parameters in the settings file's "config" section under fixed
 * keys. Load starts from the TSearchSettings defaults, so a missing key keeps its default, and
 * clamps the two integers into range. Save writes all four keys and then calls UpdateFile.
 */
#include "core/protocol/search_settings.h"

#include <algorithm>

#include "core/protocol/controller_search.h"
#include "core/settings_path.h"
#include "core/text/ini_file.h"

namespace tsk {
namespace {

constexpr const char* kSection = "config";
constexpr const char* kLowKey = "FindCC_LoSN";
constexpr const char* kHighKey = "FindCC_HiSN";
constexpr const char* kCountKey = "FindCC_CntNode";
constexpr const char* kTimeoutKey = "FindCC_TmOut";

}  // namespace

TSearchSettings LoadSearchSettings() {
    const TIniFile ini(SettingsFilePath());
    TSearchSettings s;
    s.low = ini.ReadString(kSection, kLowKey, s.low);
    s.high = ini.ReadString(kSection, kHighKey, s.high);
    // A negative stored count becomes 0; one above kSearchCountMax becomes kSearchCountMax. The
    // timeout is treated the same way on the next line.
    s.countLimit = std::clamp(ini.ReadInteger(kSection, kCountKey, s.countLimit), 0, kSearchCountMax);
    s.timeoutMs = std::clamp(ini.ReadInteger(kSection, kTimeoutKey, s.timeoutMs), 0, kSearchTimeoutMaxMs);
    return s;
}

void SaveSearchSettings(const TSearchSettings& settings) {
    TIniFile ini(SettingsFilePath());
    // When the file failed to load, nothing is written, so that file is not replaced.
    if (!ini.LoadError().empty()) return;  // told when the program started; the file stays as it is
    ini.WriteString(kSection, kLowKey, settings.low);
    ini.WriteString(kSection, kHighKey, settings.high);
    ini.WriteInteger(kSection, kCountKey, settings.countLimit);
    ini.WriteInteger(kSection, kTimeoutKey, settings.timeoutMs);
    ini.UpdateFile();
}

}  // namespace tsk
