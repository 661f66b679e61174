/*
 * Gives every host the settings-file value for whether a ranged loop asks first, read anew at each
 * call.
 */
#include "core/shell/macro_host.h"

#include "core/settings_path.h"
#include "core/text/ini_file.h"

namespace tsk {

bool ReadForConnectionRequest() {
    return TIniFile(SettingsFilePath()).ReadBool("common", "forconnection_request", false);
}

bool TMacroHost::ForConnectionRequest() const { return ReadForConnectionRequest(); }

}  // namespace tsk
