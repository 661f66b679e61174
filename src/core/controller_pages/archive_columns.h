#pragma once
// The two event archives of the controller: which device parameter holds each, what its page is called,
// and the event columns its records are shown in.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/controller_pages/archive_record.h"

namespace tsk {

// One kind of event: the flag bit it owns in a record and, for some, what the bits of the detail byte say
// (bit 0 first; an empty text says nothing).
struct EventColumn {
    const char* caption;
    uint16_t mask;
    std::array<const char*, 8> details{};

    bool HasDetails() const;
};

struct TArchiveKind {
    int pageCode;           // the page's code in the page set
    const char* shortName;  // prefix of its table file names
    const char* title;      // header of the page, its table file and its printout
    uint8_t parameter;      // device parameter; the index byte picks the entry
    std::span<const EventColumn> columns;
};

// "Архив ошибок", parameter 0x0F, 8 columns.
const TArchiveKind& ErrorArchive();
// "Архив внешних воздействий", parameter 0x10, 6 columns.
const TArchiveKind& ExternalActionArchive();

// Title of the date column, in the table and in its files.
inline constexpr const char* kArchiveTimeCaption = "Дата и время";

bool HasEvent(const ArchiveRecord& record, const EventColumn& column);

// What a right click on the column's cell of this record explains.
struct TArchiveDetail {
    std::string caption;  // "Уточнение для '<column caption>'"
    std::string text;     // the record's time, then the texts of the detail bits that are set
};

// Nothing when the record has not this event, no detail bits, the column no texts, or the bits set
// name only empty texts.
std::optional<TArchiveDetail> DetailOf(const ArchiveRecord& record, const EventColumn& column);

}  // namespace tsk
