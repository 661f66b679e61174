#pragma once
// The controller search's parameters as the settings file keeps them (section "config").
#include <string>

#include "core/protocol/controller_search.h"

namespace tsk {

struct TSearchSettings {
    std::string low = kSearchLowDefault;
    std::string high = kSearchHighDefault;
    int countLimit = 0;                       // 0..10000; 0: no limit
    int timeoutMs = kSearchTimeoutDefaultMs;  // 0..5000
};

// Values outside their ranges are brought into them; missing keys give the defaults.
TSearchSettings LoadSearchSettings();
// Raises TError when the settings file cannot be written; a damaged file is left as it is.
void SaveSearchSettings(const TSearchSettings& settings);

}  // namespace tsk
