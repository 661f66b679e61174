#include "ccsim/device_state.h"

#include <algorithm>

#include "ccsim/gsm_module.h"
#include "ccsim/seed_archive.h"
#include "ccsim/seed_config.h"

namespace ccsim {
namespace {

struct SeedValue {
    Target target;
    uint8_t parameter;
    uint8_t index;
    std::vector<uint8_t> value;
};

// Parameters a new device already has. Later parameter groups add their rows here.
const std::vector<SeedValue>& SeedTable() {
    static const std::vector<SeedValue> table = {
        // Device type 0x0003 (little-endian): the GSM/GPRS controller.
        {Target::Controller, 0, 0, {0x03, 0x00}},
        // Software version "0512".
        {Target::Controller, 20, 0, {'0', '5', '1', '2'}},
        // The meter behind it: type 0x0101, software version "0512" as well.
        {Target::Meter, 0, 0, {0x01, 0x01}},
        {Target::Meter, 20, 0, {'0', '5', '1', '2'}},
    };
    return table;
}

}  // namespace

std::string_view TargetName(Target target) { return target == Target::Controller ? "controller" : "meter"; }

bool IsValidSerialNumber(std::string_view text) {
    return text.size() == tsk::kSerialNumberLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F && c != '?'; });
}

SerialNumber ToSerialNumber(std::string_view text) {
    SerialNumber serial{};
    std::copy_n(text.begin(), serial.size(), serial.begin());
    return serial;
}

DeviceState FactoryState() {
    DeviceState state;
    for (const SeedValue& seed : SeedTable()) {
        state.parameters[{seed.target, seed.parameter, seed.index}] = seed.value;
    }
    SeedArchives(state.parameters, ArchiveFill::Full);
    AddConfigSeeds(state.parameters);
    AddGsmSeeds(state.parameters);
    return state;
}

}  // namespace ccsim
