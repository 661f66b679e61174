#pragma once
// The controller's module-capability reply (parameter 0x44, index 0) and what the GSM page concludes from it
// and from the modem's identification text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tsk {

inline constexpr uint8_t kParamModuleCapability = 0x44;
inline constexpr uint8_t kModuleCapabilityIndex = 0;
inline constexpr size_t kCapabilitySize = 13;
inline constexpr size_t kCapabilityIdLength = 8;

struct TModuleCapability {
    static constexpr size_t kFeaturesByte = 9;  // bit 0 SMS, 1 GPRS, 2 ROUTER
    static constexpr size_t kModuleByte = 12;   // 2: a GSM module is fitted
    static constexpr uint8_t kGsmModule = 2;

    bool gsmFitted = false;
    bool sms = false;
    bool gprs = false;
    bool router = false;

    // kCapabilitySize bytes at least.
    static TModuleCapability FromBytes(std::span<const uint8_t> bytes);
};

// The availability row of the GSM page ("CSD", "SMS", "GPRS", "ROUTER").
struct TGsmAvailability {
    bool csd = false;
    bool sms = false;
    bool gprs = false;
    bool router = false;
    friend bool operator==(const TGsmAvailability&, const TGsmAvailability&) = default;
};

// With a GSM module fitted: CSD, and the features of the record; modems that have no CSD take it away.
TGsmAvailability GsmAvailabilityOf(const TModuleCapability& capability, bool modemLacksCsd);

// Modems without CSD: the identification starts "M95", "UC200T", "EC2" or "SLM770".
bool GsmModemLacksCsd(std::string_view modemId);

// The modem's class as the secure-SMTP check sees it: 1 "M10"/"M12", 2 "M95", 3 "SARA" with "G3" at
// offsets 5..6, 4 "SARA" with "U2" there, 5 "UG9", 6 "UC200", 0 anything else.
int GsmModemClass(std::string_view modemId);
inline constexpr int kModemClassSecureSmtp = 2;  // the only class with secure SMTP

}  // namespace tsk
