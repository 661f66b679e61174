#pragma once
// One entry of a controller event archive as the controller sends it, and the 33 entries a page keeps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/protocol/device_date_time.h"

namespace tsk {

inline constexpr size_t kArchiveRecordSize = 10;
inline constexpr int kArchiveRecordCount = 33;

// Bytes 0..5 the time (DeviceDateTime), 6..7 the event flags (little-endian), 8 the detail bits,
// 9 set to 1 by the page once the entry was read.
struct ArchiveRecord {
    DeviceDateTime time;
    uint16_t events = 0;
    uint8_t detail = 0;
    uint8_t read = 0;

    // The first kArchiveRecordSize bytes; fewer raise std::length_error (callers check replies first).
    static ArchiveRecord FromBytes(std::span<const uint8_t> bytes);
    std::array<uint8_t, kArchiveRecordSize> Bytes() const;

    friend bool operator==(const ArchiveRecord&, const ArchiveRecord&) = default;
};

// Row 1 (element 0) is the newest entry.
using ArchiveRecords = std::array<ArchiveRecord, kArchiveRecordCount>;

// What a page shows before its first read: every entry at 1 January 2001, 00:00:00.
ArchiveRecords InitialArchiveRecords();

// The entry's time as the controller's clock decodes it, "dd-mm-yy hh:nn:ss". A cleared entry reads
// 01-01-00 00:00:00; an impossible date becomes 1 January 2000, an impossible time 00:00:00.
std::string FormatArchiveTime(const ArchiveRecord& record);

// The index byte that asks for entry i (0 the newest): 0x00, 0xFF, 0xFE, ... 0xE0 for the 33rd.
constexpr uint8_t ArchiveEntryIndex(int entry) { return static_cast<uint8_t>((256 - entry % 256) % 256); }

}  // namespace tsk
