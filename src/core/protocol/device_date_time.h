#pragma once
// The device's six-byte date-time and the broken-down local date-time it converts to and from.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/date_time.h"

namespace tsk {

// A local date-time split into its fields (month and day 1-based).
struct TDateTimeParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const TDateTimeParts&, const TDateTimeParts&) = default;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);

// TDateTime <-> fields, to the millisecond. ComposeDateTime expects a valid date and time.
TDateTimeParts SplitDateTime(TDateTime dateTime);
TDateTime ComposeDateTime(const TDateTimeParts& parts);

// On the wire: seconds, minutes, hours, day of month, month, year - 2000, each a binary byte.
struct DeviceDateTime {
    static constexpr size_t kSize = 6;

    uint8_t seconds = 0;
    uint8_t minutes = 0;
    uint8_t hours = 0;
    uint8_t day = 0;
    uint8_t month = 0;
    uint8_t year = 0;  // years since 2000

    static DeviceDateTime FromBytes(const uint8_t* bytes);  // kSize bytes
    std::array<uint8_t, kSize> Bytes() const;

    friend bool operator==(const DeviceDateTime&, const DeviceDateTime&) = default;
};

// Milliseconds are dropped. The device counts years 2000..2255 only: any other year raises TError rather
// than setting the clock to a wrapped-around year.
DeviceDateTime EncodeDeviceDateTime(const TDateTimeParts& parts);
DeviceDateTime EncodeDeviceDateTime(TDateTime dateTime);

// A month or day of 0 counts as 1; an impossible date becomes 2000-01-01 and an impossible time 00:00:00,
// each independently of the other.
TDateTimeParts DecodeDeviceDateTimeParts(const DeviceDateTime& value);
TDateTime DecodeDeviceDateTime(const DeviceDateTime& value);

}  // namespace tsk
