/*
 * Converts between TDateTime (a day count with a fraction for the time of day), broken-down fields
 * and the device's six-byte clock value. Splitting and composing go through day counts relative to
 * 1970-01-01, shifted by kDaysFrom1899To1970. Encoding rejects years the device cannot hold, and
 * decoding replaces impossible bytes with fixed values.
 */
#include "core/protocol/device_date_time.h"

#include <cmath>
#include <cstdint>

#include "core/error.h"

namespace tsk {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// 25569 days lie between 1899-12-30 and 1970-01-01, so TDateTime 0 splits to 1899-12-30, the
// TDateTimeParts default.
constexpr int64_t kDaysFrom1899To1970 = 25569;
constexpr int kDeviceBaseYear = 2000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counting years from March puts 29 February at the end of the year, so the leap day needs no
    // special case below.
    y -= m <= 2;
    // 146097 days make a 400-year era; subtracting 399 makes the division round down for negative
    // years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, TDateTimeParts& out) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    out.year = static_cast<int>(yoe + era * 400 + (m <= 2));
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    // DaysInMonth indexes its table by month, so the month must be 1..12; && stops at the first
    // false test, so it is only called after the month check passes.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

TDateTimeParts SplitDateTime(TDateTime dateTime) {
    // Whole milliseconds first, so that 14:05:09 stored as a binary fraction does not come out as 14:05:08.
    const auto ms = static_cast<int64_t>(std::llround(dateTime * static_cast<double>(kMsPerDay)));
    int64_t days = ms / kMsPerDay;
    // Example: -0.25 gives ms -21600000; C++ division truncates, so days is 0 and msOfDay is
    // -21600000, which the correction turns into 18:00 on the day before.
    int64_t msOfDay = ms % kMsPerDay;
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    TDateTimeParts parts;
    CivilFromDays(days - kDaysFrom1899To1970, parts);
    parts.hour = static_cast<int>(msOfDay / 3600000);
    parts.minute = static_cast<int>(msOfDay / 60000 % 60);
    parts.second = static_cast<int>(msOfDay / 1000 % 60);
    parts.millisecond = static_cast<int>(msOfDay % 1000);
    return parts;
}

TDateTime ComposeDateTime(const TDateTimeParts& p) {
    // Example: 2000-01-01 12:00 gives 10957 + 25569 = 36526 days plus 0.5 of a day, so 36526.5.
    const int64_t days = DaysFromCivil(p.year, p.month, p.day) + kDaysFrom1899To1970;
    const int64_t msOfDay =
        ((static_cast<int64_t>(p.hour) * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond;
    return static_cast<double>(days) + static_cast<double>(msOfDay) / static_cast<double>(kMsPerDay);
}

DeviceDateTime DeviceDateTime::FromBytes(const uint8_t* bytes) {
    return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]};
}

std::array<uint8_t, DeviceDateTime::kSize> DeviceDateTime::Bytes() const {
    return {seconds, minutes, hours, day, month, year};
}

DeviceDateTime EncodeDeviceDateTime(const TDateTimeParts& p) {
    // Year 2255 still fits as byte 255; 2256 would wrap to 0 in the uint8_t cast below.
    if (p.year < kDeviceBaseYear || p.year > kDeviceBaseYear + 255) {
        throw TError("Дата вне диапазона часов прибора (2000-2255): год " + std::to_string(p.year));
    }
    const auto byte = [](int v) { return static_cast<uint8_t>(v); };
    return {byte(p.second), byte(p.minute), byte(p.hour),
            byte(p.day),    byte(p.month),  byte(p.year - kDeviceBaseYear)};
}

DeviceDateTime EncodeDeviceDateTime(TDateTime dateTime) {
    return EncodeDeviceDateTime(SplitDateTime(dateTime));
}

TDateTimeParts DecodeDeviceDateTimeParts(const DeviceDateTime& v) {
    TDateTimeParts parts;
    parts.year = kDeviceBaseYear + v.year;
    parts.month = v.month == 0 ? 1 : v.month;
    parts.day = v.day == 0 ? 1 : v.day;
    // Example: year byte 24, month 2, day 31 (2024-02-31) fails here, so the date becomes
    // 2000-01-01 while a valid time is still kept.
    if (!IsValidDate(parts.year, parts.month, parts.day)) {
        parts.year = kDeviceBaseYear;
        parts.month = 1;
        parts.day = 1;
    }
    // Hours of 25, say, leave hour, minute and second at their 0 defaults; millisecond is always 0
    // after decoding.
    if (IsValidTime(v.hours, v.minutes, v.seconds)) {
        parts.hour = v.hours;
        parts.minute = v.minutes;
        parts.second = v.seconds;
    }
    return parts;
}

TDateTime DecodeDeviceDateTime(const DeviceDateTime& value) {
    return ComposeDateTime(DecodeDeviceDateTimeParts(value));
}

}  // namespace tsk
