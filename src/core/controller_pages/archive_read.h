#pragma once
// What an archive page keeps of one controller archive, and the read that fills it: 33 requests of the
// archive parameter, newest entry first.
#include <functional>
#include <string>

#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_record.h"
#include "core/controller_pages/controller_check.h"

namespace tsk {

class TDevice;

inline constexpr int kNoArchiveRow = -1;
// The firmware number an archive page assumes until its first read.
inline constexpr int kArchiveDefaultFirmware = 400;


class TArchive {
   public:
    explicit TArchive(const TArchiveKind& kind);

    const TArchiveKind& Kind() const { return kind_; }
    const ArchiveRecords& Records() const { return records_; }
    // 1..33 while that row is being requested, else kNoArchiveRow.
    int RowBeingRead() const { return rowBeingRead_; }
    int Firmware() const { return firmware_; }

    // Called whenever what a view shows changes, during a read after each step.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Reads the whole archive from the controller over an open connection. The rows fill in as they
    // arrive; an entry the controller reports damaged ("Блок данных поврежден") stays cleared. Returns
    // false after telling the user when the device is no controller; the records stay as they were.
    // Any other failure (a refusal, a lost line, a cancel, an entry shorter than a record) is raised
    // with its message after the records and the firmware number went back to what they were before
    // the read: an archive is shown whole or not at all.
    bool Read(TDevice& device);

    // Puts records in place of the shown ones (a table file loaded back).
    void SetRecords(const ArchiveRecords& records);

   private:
    void Changed() const;

    const TArchiveKind& kind_;
    ArchiveRecords records_;
    int rowBeingRead_ = kNoArchiveRow;
    int firmware_ = kArchiveDefaultFirmware;
    std::function<void()> onChange_;
};

// "Неверная длина записи архива N: M байт вместо 10".
std::string ShortArchiveRecordText(int row, size_t length);

}  // namespace tsk
