#pragma once
// The controller's two event archives, as a device keeps them: the error archive (parameter 0x0F) and the
// archive of external actions (parameter 0x10), 33 entries of 10 bytes each. Entry i (0 the newest) is
// read with index (-i) mod 256: 0x00, 0xFF, ... 0xE0.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ccsim/device_state.h"

namespace ccsim {

inline constexpr uint8_t kErrorArchiveParameter = 0x0F;
inline constexpr uint8_t kExternalActionArchiveParameter = 0x10;
inline constexpr int kArchiveEntries = 33;
inline constexpr int kPartArchiveEntries = 12;  // written entries of a partly filled archive

// full: every entry written, the event bits of every column and some without one, detail bits included;
// part: the 12 newest entries written, the older ones cleared (ten zero bytes); empty: all cleared.
enum class ArchiveFill : uint8_t { Full, Part, Empty };

std::optional<ArchiveFill> ParseArchiveFill(std::string_view text);

constexpr uint8_t ArchiveIndex(int entry) { return static_cast<uint8_t>((256 - entry) % 256); }

// Replaces every entry of both archives of the controller.
void SeedArchives(ParameterStore& parameters, ArchiveFill fill);

}  // namespace ccsim
