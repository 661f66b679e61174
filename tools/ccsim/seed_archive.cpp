#include "ccsim/seed_archive.h"

#include <ctime>
#include <vector>

namespace ccsim {
namespace {

struct Event {
    uint16_t flags;
    uint8_t detail;
};

// Newest first; the pattern repeats for the older entries. Between them every column of the archive is
// marked, alone and together with others, with detail bits that have texts and ones that have none.
constexpr Event kErrorEvents[] = {
    {0x0010, 0x04},  // restart by the RTC
    {0x0010, 0x00},  // power-on restart
    {0x0012, 0x10},  // clock failure and a watchdog restart
    {0x0400, 0x00},  // EEPROM 0
    {0x0010, 0x14},  // restart, RTC and watchdog
    {0x0800, 0x00},  // EEPROM 1
    {0x1000, 0x00},  // EEPROM 2
    {0x2000, 0x00},  // EEPROM 3-4
    {0x4000, 0x00},  // ROM
    {0x8000, 0x00},  // RAM
    {0x0002, 0x00},  // clock failure
    {0x0011, 0x01},  // restart with a bit that has no column, a detail bit without text
    {0xFC12, 0x10},  // everything at once
};

constexpr Event kExternalActionEvents[] = {
    {0x0008, 0x00},  // clock set
    {0x0080, 0x08},  // network address changed
    {0x0200, 0x03},  // relay states and names
    {0x0400, 0x00},  // password changed
    {0x4000, 0x30},  // both archives cleared
    {0x8000, 0x00},  // password scanning
    {0x0090, 0x20},  // port parameters; 0x0010 has no column here
    {0x4000, 0x84},  // configuration changed, electronic seal set
    {0x0080, 0x07},  // type, serial number and manufacturing date
    {0x0200, 0x0C},  // sensor names and hysteresis
    {0x0488, 0x10},  // clock, user number, password
    {0x0080, 0x40},  // a detail bit without text
    {0xC688, 0xFF},  // everything at once
};

// The newest entry: 14 May 2024, 10:23:41; each older one some hours before the one after it.
constexpr int64_t kNewestSeconds = 1715682221;  // seconds since 1970 of that time, read as UTC

std::vector<uint8_t> Entry(int entry, const Event& event) {
    int64_t seconds = kNewestSeconds;
    for (int k = 1; k <= entry; ++k) seconds -= 5 * 3600 + 17 * 60 + 13 + k * 611;
    const auto time = static_cast<std::time_t>(seconds);
    std::tm t{};
    gmtime_r(&time, &t);
    return {static_cast<uint8_t>(t.tm_sec),
            static_cast<uint8_t>(t.tm_min),
            static_cast<uint8_t>(t.tm_hour),
            static_cast<uint8_t>(t.tm_mday),
            static_cast<uint8_t>(t.tm_mon + 1),
            static_cast<uint8_t>(t.tm_year + 1900 - 2000),
            static_cast<uint8_t>(event.flags & 0xFF),
            static_cast<uint8_t>(event.flags >> 8),
            event.detail,
            0};
}

template <size_t N>
void SeedArchive(ParameterStore& parameters, uint8_t parameter, const Event (&events)[N], int written) {
    for (int i = 0; i < kArchiveEntries; ++i) {
        parameters[{Target::Controller, parameter, ArchiveIndex(i)}] =
            i < written ? Entry(i, events[static_cast<size_t>(i) % N]) : std::vector<uint8_t>(10, 0);
    }
}

}  // namespace

std::optional<ArchiveFill> ParseArchiveFill(std::string_view text) {
    if (text == "full") return ArchiveFill::Full;
    if (text == "part") return ArchiveFill::Part;
    if (text == "empty") return ArchiveFill::Empty;
    return std::nullopt;
}

void SeedArchives(ParameterStore& parameters, ArchiveFill fill) {
    const int written = fill == ArchiveFill::Full   ? kArchiveEntries
                        : fill == ArchiveFill::Part ? kPartArchiveEntries
                                                    : 0;
    SeedArchive(parameters, kErrorArchiveParameter, kErrorEvents, written);
    SeedArchive(parameters, kExternalActionArchiveParameter, kExternalActionEvents, written);
}

}  // namespace ccsim
