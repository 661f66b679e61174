/*
 * Converts an archive entry between the controller's 10-byte layout and its fields, builds the
 * placeholder records a page shows before a read, and formats an entry's time for the table. Bytes
 * writes exactly the positions FromBytes reads: time at 0..5, flags at 6..7, detail at 8 and the
 * read mark at 9.
 */
#include "core/controller_pages/archive_record.h"

#include <cstdio>
#include <stdexcept>

namespace tsk {

ArchiveRecord ArchiveRecord::FromBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < kArchiveRecordSize) throw std::length_error("archive record shorter than 10 bytes");
    ArchiveRecord record;
    record.time = DeviceDateTime::FromBytes(bytes.data());
    // The flags are little-endian: bytes 0x05, 0x01 at positions 6 and 7 give events 0x0105.
    record.events = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    record.detail = bytes[8];
    record.read = bytes[9];
    return record;
}

std::array<uint8_t, kArchiveRecordSize> ArchiveRecord::Bytes() const {
    const auto timeBytes = time.Bytes();
    std::array<uint8_t, kArchiveRecordSize> bytes{};
    for (size_t i = 0; i < timeBytes.size(); ++i) bytes[i] = timeBytes[i];
    bytes[6] = static_cast<uint8_t>(events & 0xFF);
    bytes[7] = static_cast<uint8_t>(events >> 8);
    bytes[8] = detail;
    bytes[9] = read;
    return bytes;
}

ArchiveRecords InitialArchiveRecords() {
    ArchiveRecord first;
    first.time.day = 1;
    first.time.month = 1;
    first.time.year = 1;
    ArchiveRecords records;
    records.fill(first);
    return records;
}

std::string FormatArchiveTime(const ArchiveRecord& record) {
    const TDateTimeParts p = DecodeDeviceDateTimeParts(record.time);
    char text[32];
    // year % 100 keeps the year two digits wide, so a decoded year 2001 shows as 01.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", p.day, p.month, p.year % 100, p.hour,
                  p.minute, p.second);
    return text;
}

}  // namespace tsk
