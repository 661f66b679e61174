/*
 * Fills TBenchSettings from section clou with one lambda whose keys differ only by the suffix "2".
 * Each read falls back to the field's current default, so a file holding only server_port2=10010
 * changes just that value.
 */
#include "core/connection/clou_settings.h"

#include "core/text/ini_file.h"

namespace tsk {

TBenchSettings ReadBenchSettings(const std::string& settingsFile) {
    const TIniFile ini(settingsFile);
    TBenchSettings b;
    const auto read = [&ini](TBenchServer& s, const std::string& suffix) {
        static constexpr const char* kSection = "clou";
        s.address = ini.ReadString(kSection, "server_ip_adr" + suffix, s.address);
        s.serverPort = ini.ReadInteger(kSection, "server_port" + suffix, s.serverPort);
        s.bindPort = ini.ReadInteger(kSection, "bind_port" + suffix, s.bindPort);
    };
    read(b.first, "");
    read(b.second, "2");
    return b;
}

}  // namespace tsk
