/*
 * Reads the capability reply's module byte and feature bits into flags and derives the GSM page's
 * availability row from them. It also sorts modem identification texts by prefix for the CSD and
 * secure-SMTP checks.
 */
#include "core/controller_pages/module_capability.h"

namespace tsk {

TModuleCapability TModuleCapability::FromBytes(std::span<const uint8_t> bytes) {
    TModuleCapability c;
    c.gsmFitted = bytes[kModuleByte] == kGsmModule;
    const uint8_t features = bytes[kFeaturesByte];
    c.sms = (features & 0x01) != 0;
    c.gprs = (features & 0x02) != 0;
    c.router = (features & 0x04) != 0;
    return c;
}

TGsmAvailability GsmAvailabilityOf(const TModuleCapability& capability, bool modemLacksCsd) {
    if (!capability.gsmFitted) return {};
    return {!modemLacksCsd, capability.sms, capability.gprs, capability.router};
}

bool GsmModemLacksCsd(std::string_view id) {
    return id.starts_with("M95") || id.starts_with("UC200T") || id.starts_with("EC2") ||
           id.starts_with("SLM770");
}

int GsmModemClass(std::string_view id) {
    if (id.starts_with("M10") || id.starts_with("M12")) return 1;
    if (id.starts_with("M95")) return 2;
    // "SARA" ids are read at offsets 5..6, so "SARA-G350" gives "G3" and class 3. An id shorter
    // than seven characters falls through to 0.
    if (id.starts_with("SARA") && id.size() >= 7) {
        const std::string_view model = id.substr(5, 2);
        if (model == "G3") return 3;
        if (model == "U2") return 4;
    }
    if (id.starts_with("UG9")) return 5;
    if (id.starts_with("UC200")) return 6;
    return 0;
}

}  // namespace tsk
