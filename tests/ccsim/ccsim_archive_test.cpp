// The simulator's event archives: what a new device holds, what --archive puts in their place, and that
// between them the entries cover every column and detail text the archive pages show.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ccsim/device_state.h"
#include "ccsim/options.h"
#include "ccsim/seed_archive.h"
#include "core/controller_pages/archive_columns.h"
#include "core/controller_pages/archive_record.h"

namespace ccsim {
namespace {

// Collects all kArchiveRecordCount entries of one archive parameter in index order. Each missing
// or wrong-sized entry is reported as a failure, and entries too short to decode are skipped, so a
// caller's size check shows how many were usable.
std::vector<tsk::ArchiveRecord> Entries(const ParameterStore& store, uint8_t parameter) {
    std::vector<tsk::ArchiveRecord> entries;
    for (int i = 0; i < tsk::kArchiveRecordCount; ++i) {
        const auto it = store.find({Target::Controller, parameter, tsk::ArchiveEntryIndex(i)});
        if (it == store.end()) {
            ADD_FAILURE() << "entry " << i << " missing";
            continue;
        }
        EXPECT_EQ(it->second.size(), tsk::kArchiveRecordSize) << "entry " << i;
        if (it->second.size() >= tsk::kArchiveRecordSize)
            entries.push_back(tsk::ArchiveRecord::FromBytes(it->second));
    }
    return entries;
}

// An entry counts as cleared when it decodes equal to a default-constructed record.
bool Cleared(const tsk::ArchiveRecord& record) { return record == tsk::ArchiveRecord{}; }

TEST(CcsimArchive, ANewDeviceHasBothArchivesFullWithEveryColumnAndDetailText) {
    const DeviceState state = FactoryState();
    for (const tsk::TArchiveKind* kind : {&tsk::ErrorArchive(), &tsk::ExternalActionArchive()}) {
        SCOPED_TRACE(kind->title);
        const auto entries = Entries(state.parameters, kind->parameter);
        ASSERT_EQ(entries.size(), 33u);
        std::set<std::string> marked;
        std::set<std::string> explained;
        std::set<std::string> times;
        for (size_t i = 0; i < entries.size(); ++i) {
            const tsk::ArchiveRecord& e = entries[i];
            EXPECT_FALSE(Cleared(e)) << i;
            // Record years are stored as an offset from 2000.
            EXPECT_TRUE(tsk::IsValidDate(2000 + e.time.year, e.time.month, e.time.day)) << i;
            EXPECT_TRUE(tsk::IsValidTime(e.time.hours, e.time.minutes, e.time.seconds)) << i;
            if (i > 0) {
                // Each entry must be strictly older than the one before, so index 0 is the newest
                // and no two entries share an instant.
                EXPECT_LT(tsk::DecodeDeviceDateTime(e.time), tsk::DecodeDeviceDateTime(entries[i - 1].time))
                    << "entry " << i << " is not older than the one before";
            }
            times.insert(tsk::FormatArchiveTime(e));
            for (const tsk::EventColumn& column : kind->columns) {
                if (tsk::HasEvent(e, column)) marked.insert(column.caption);
                if (tsk::DetailOf(e, column)) explained.insert(column.caption);
            }
        }
        // Distinct formatted times also rule out two entries that print alike at the displayed
        // precision.
        EXPECT_EQ(times.size(), 33u);
        // Every column must be marked by at least one entry; explained then checks that each
        // column with details gets its detail text from some entry.
        EXPECT_EQ(marked.size(), kind->columns.size());
        for (const tsk::EventColumn& column : kind->columns) {
            if (column.HasDetails()) {
                EXPECT_EQ(explained.count(column.caption), 1u) << column.caption;
            }
        }
    }
    // The newest entry of a new device.
    EXPECT_EQ(tsk::FormatArchiveTime(Entries(state.parameters, kErrorArchiveParameter)[0]),
              "14-05-24 10:23:41");
}

TEST(CcsimArchive, ArchiveOptionFillsBothArchivesFullPartlyOrNotAtAll) {
    struct Case {
        const char* argument;
        ArchiveFill fill;
        size_t written;
    };
    for (const Case& c : {Case{"full", ArchiveFill::Full, 33}, Case{"part", ArchiveFill::Part, 12},
                          Case{"empty", ArchiveFill::Empty, 0}}) {
        SCOPED_TRACE(c.argument);
        const char* argv[] = {"ccsim", "--archive", c.argument};
        const Options options = ParseOptions(3, argv);
        ASSERT_EQ(options.archive, c.fill);

        // Over a store that held other entries and other parameters.
        ParameterStore store = FactoryState().parameters;
        // A stray three-byte value at entry 0 and an unrelated parameter 20 show that seeding
        // replaces every archive entry and leaves other keys untouched.
        store[{Target::Controller, kErrorArchiveParameter, 0}] = {1, 2, 3};
        store[{Target::Controller, 20, 0}] = {'0', '6', '0', '0'};
        SeedArchives(store, *options.archive);
        for (uint8_t parameter : {kErrorArchiveParameter, kExternalActionArchiveParameter}) {
            const auto entries = Entries(store, parameter);
            ASSERT_EQ(entries.size(), 33u);
            // The first c.written entries hold events and the rest are cleared. With part, indexes
            // 0..11 are filled and 12..32 are empty.
            for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(Cleared(entries[i]), i >= c.written) << i;
        }
        EXPECT_EQ(store.at({Target::Controller, 20, 0}), (std::vector<uint8_t>{'0', '6', '0', '0'}));
    }

    // The equals form also reaches the value check, and an unknown word throws invalid_argument
    // that names the accepted words.
    const char* bad[] = {"ccsim", "--archive=half"};
    try {
        ParseOptions(2, bad);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "--archive: \"half\" is not full, part or empty");
    }
    const char* none[] = {"ccsim"};
    // Without the option, archive holds no value at all.
    EXPECT_FALSE(ParseOptions(1, none).archive);
    EXPECT_NE(UsageText().find("--archive full|part|empty"), std::string::npos);
}

}  // namespace
}  // namespace ccsim
