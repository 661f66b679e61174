#include "core/controller_pages/archive_read.h"

#include "core/error.h"
#include "core/protocol/device.h"
#include "core/user_interface.h"

namespace tsk {
namespace {

constexpr int kDamagedBlock = 5;  // "Блок данных поврежден": that entry is left cleared

}  // namespace

std::string ShortArchiveRecordText(int row, size_t length) {
    return "Неверная длина записи архива " + std::to_string(row) + ": " + std::to_string(length) +
           " байт вместо " + std::to_string(kArchiveRecordSize);
}

TArchive::TArchive(const TArchiveKind& kind) : kind_(kind), records_(InitialArchiveRecords()) {}

void TArchive::SetRecords(const ArchiveRecords& records) {
    records_ = records;
    rowBeingRead_ = kNoArchiveRow;
    Changed();
}

void TArchive::Changed() const {
    if (onChange_) onChange_();
}

bool TArchive::Read(TDevice& device) {
    if (!IdentifyController(device)) return false;
    const ArchiveRecords kept = records_;
    const int keptFirmware = firmware_;
    try {
        records_.fill(ArchiveRecord{});
        rowBeingRead_ = kNoArchiveRow;
        Changed();
        firmware_ = device.ReadSoftwareVersion();
        for (int i = 0; i < kArchiveRecordCount; ++i) {
            rowBeingRead_ = i + 1;
            Changed();
            try {
                device.ReadParameterIndexed(kind_.parameter, ArchiveEntryIndex(i));
            } catch (const TDeviceException& e) {
                if (e.code != kDamagedBlock) throw;
                continue;
            }
            // The reply data is valid until the next exchange: taken at once.
            const auto reply = device.LastReply();
            if (reply.size() < kArchiveRecordSize) throw TError(ShortArchiveRecordText(i + 1, reply.size()));
            ArchiveRecord& record = records_[static_cast<size_t>(i)];
            record = ArchiveRecord::FromBytes(reply);
            record.read = 1;
        }
    } catch (...) {
        // A half-read archive would pass for the whole one in a saved file: what was shown before stays.
        records_ = kept;
        firmware_ = keptFirmware;
        rowBeingRead_ = kNoArchiveRow;
        Changed();
        throw;
    }
    rowBeingRead_ = kNoArchiveRow;
    Changed();
    return true;
}

}  // namespace tsk
