#pragma once
// The configuration a new device has: the controller's identity, interfaces, module and meter timings,
// and the meter's identity, address and extra ports; and which of these parameters a write may change.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ccsim/device_state.h"

namespace ccsim {

void AddConfigSeeds(ParameterStore& parameters);

// The status a write of this configuration parameter gets before any password check: the identity and
// the module's capability are read-only (status 1), and a value of the wrong size is refused (status 3).
// nullopt for a parameter with no such rule.
std::optional<uint8_t> ConfigWriteRefusal(Target target, uint8_t parameter, uint8_t index, size_t length);

}  // namespace ccsim
