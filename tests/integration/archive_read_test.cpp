// Reading both controller archives through TDevice from the simulator on a pseudo-terminal: the frames
// sent, the entries decoded, the damaged entry skipped, and the failures that leave the archive as it was.
#include "core/controller_pages/archive_read.h"

#include <array>
#include <string>
#include <vector>

#include "core/controller_pages/archive_table.h"
#include "device_on_sim.h"

using namespace tsk;
using namespace e2e;

namespace {

// Records what the user was told.
class TMessageUi : public TScriptedUi {
   public:
    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    std::vector<std::string> messages;
};

class ArchiveRead : public DeviceOnSim {
   protected:
    void Start(const std::string& extraState, std::vector<std::string> simArgs = {}) {
        simArgs.insert(simArgs.end(), {"--baud", "0"});
        DeviceOnSim::Start(extraState, simArgs);
        // A fast line: the reads end on a 1 ms silence instead of the 9600-baud one, 35 times per archive.
        device_.Connection().AdoptPort(std::make_unique<TRS232>("7,115200,,,,300"));
        device_.Connection().Port().Open();
        SetUserInterface(&messageUi_);
        device_.Connection().SetTrace(&trace_);
    }
    // Ends one simulator so that the test can start the next.
    void StopSim() {
        device_.Disconnect();
        sim_.reset();
    }

    // Each view update while reading: the row being read, and whether the rows before it hold entries.
    void Watch(TArchive& archive) {
        archive.SetOnChange([this, &archive] { rowsSeen_.push_back(archive.RowBeingRead()); });
    }

    TMessageUi messageUi_;
    std::vector<int> rowsSeen_;
};

// State-file lines giving entry i of the archive at parameter the ten bytes of entries[i].
std::string ArchiveLines(int parameter, const std::vector<std::array<uint8_t, 10>>& entries) {
    std::string lines;
    for (size_t i = 0; i < entries.size(); ++i) {
        lines += "controller " + std::to_string(parameter) + " " +
                 std::to_string(ArchiveEntryIndex(static_cast<int>(i))) + " = " +
                 FormatHex(entries[i].data(), entries[i].size()) + "\n";
    }
    return lines;
}

std::vector<std::string> ExpectedCommands(uint8_t parameter) {
    const std::string pre = "03 4D 49 52 4F";
    std::vector<std::string> commands = {pre, "03 00 00 00 00", pre, "03 14 00 00 00"};
    for (int i = 0; i < kArchiveRecordCount; ++i) {
        const uint8_t request[] = {0x03, parameter, ArchiveEntryIndex(i), 0, 0};
        commands.push_back(pre);
        commands.push_back(FormatHex(request, sizeof request));
    }
    return commands;
}

// The archive as the page would save it: one text per row.
std::vector<std::string> Rows(const TArchive& archive) {
    const TGridModel table = ArchiveTable(archive.Records(), archive.Kind());
    std::vector<std::string> rows;
    for (int r = 1; r < table.RowCount(); ++r) {
        std::string row = table.Cell(r, 0);
        for (int c = 1; c < table.ColCount(); ++c) row += table.Cell(r, c) == "+" ? '+' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ArchiveRead, ConstructedEntriesComeBackNewestFirstWithTheFramesOfAFullRead) {
    // Entry i at 10:00 on day i + 1 of March 2024, the flags one bit each, walking upwards.
    std::vector<std::array<uint8_t, 10>> entries;
    for (int i = 0; i < kArchiveRecordCount; ++i) {
        const auto flags = static_cast<uint16_t>(1u << (i % 16));
        entries.push_back({static_cast<uint8_t>(i), 0, 10, static_cast<uint8_t>(i % 28 + 1), 3, 24,
                           static_cast<uint8_t>(flags & 0xFF), static_cast<uint8_t>(flags >> 8), 0x30, 0x55});
    }
    entries[31] = {};  // cleared
    Start(ArchiveLines(0x10, entries) + "controller 20 0 = 30 35 31 37\n");

    TArchive archive(ExternalActionArchive());
    Watch(archive);
    ASSERT_TRUE(archive.Read(device_));

    EXPECT_EQ(trace_.commands, ExpectedCommands(0x10));
    // Plain layout: every frame sent is 8 bytes; the replies are 6 (pre-commands), 8 (type), 10 (version)
    // and 16 (an entry).
    EXPECT_EQ(device_.Statistics().bytesSent, 70u * 8);
    EXPECT_EQ(device_.Statistics().bytesReceived, 35u * 6 + 8 + 10 + 33 * 16);
    EXPECT_EQ(archive.Firmware(), 517);
    EXPECT_EQ(archive.RowBeingRead(), kNoArchiveRow);
    std::vector<int> expectedRows = {kNoArchiveRow};
    for (int row = 1; row <= kArchiveRecordCount; ++row) expectedRows.push_back(row);
    expectedRows.push_back(kNoArchiveRow);
    EXPECT_EQ(rowsSeen_, expectedRows);

    const auto rows = Rows(archive);
    // The external-action columns own bits 3, 7, 9, 10, 14 and 15.
    EXPECT_EQ(rows[0], "01-03-24 10:00:00......");
    EXPECT_EQ(rows[3], "04-03-24 10:00:03+.....");
    EXPECT_EQ(rows[7], "08-03-24 10:00:07.+....");
    EXPECT_EQ(rows[9], "10-03-24 10:00:09..+...");
    EXPECT_EQ(rows[10], "11-03-24 10:00:10...+..");
    EXPECT_EQ(rows[14], "15-03-24 10:00:14....+.");
    EXPECT_EQ(rows[15], "16-03-24 10:00:15.....+");
    EXPECT_EQ(rows[16], "17-03-24 10:00:16......");
    EXPECT_EQ(rows[31], "01-01-00 00:00:00......");
    EXPECT_EQ(rows[32], "05-03-24 10:00:32......");  // the oldest
    for (const ArchiveRecord& record : archive.Records()) {
        EXPECT_EQ(record.read, 1);  // whatever the controller sent in that byte
    }
    EXPECT_EQ(archive.Records()[0].detail, 0x30);
    EXPECT_EQ(archive.Records()[31].detail, 0);
    EXPECT_TRUE(messageUi_.messages.empty());
}

TEST_F(ArchiveRead, FullPartlyFilledAndEmptyArchivesOfTheSimulator) {
    struct Case {
        const char* fill;
        int written;
    };
    for (const Case& c : {Case{"full", 33}, Case{"part", 12}, Case{"empty", 0}}) {
        SCOPED_TRACE(c.fill);
        Start("", {"--archive", c.fill});
        for (const TArchiveKind* kind : {&ErrorArchive(), &ExternalActionArchive()}) {
            SCOPED_TRACE(kind->title);
            TArchive archive(*kind);
            ASSERT_TRUE(archive.Read(device_));
            const auto rows = Rows(archive);
            std::string everyColumn(kind->columns.size(), '.');
            int cleared = 0;
            for (int i = 0; i < kArchiveRecordCount; ++i) {
                const std::string& row = rows[static_cast<size_t>(i)];
                if (row.starts_with("01-01-00 00:00:00")) {
                    ++cleared;
                    EXPECT_GE(i, c.written);
                    continue;
                }
                for (size_t k = 0; k < everyColumn.size(); ++k) {
                    if (row[17 + k] == '+') everyColumn[k] = '+';
                }
            }
            EXPECT_EQ(cleared, kArchiveRecordCount - c.written);
            if (c.written == kArchiveRecordCount) {
                EXPECT_EQ(everyColumn, std::string(kind->columns.size(), '+'));
                EXPECT_EQ(rows[0].substr(0, 17), "14-05-24 10:23:41");
            }
        }
        StopSim();
    }
}

TEST_F(ArchiveRead, ADamagedEntryStaysClearedAndTheReadGoesOn) {
    // Frames: pre-command and type, pre-command and version, then two per entry: entry 3 is frame 12.
    Start("", {"--archive", "full", "--faults", "none*11,status:5"});
    TArchive archive(ErrorArchive());
    ASSERT_TRUE(archive.Read(device_));
    const auto rows = Rows(archive);
    EXPECT_EQ(rows[3], "01-01-00 00:00:00........");
    EXPECT_EQ(archive.Records()[3].read, 0);
    EXPECT_NE(rows[2].substr(0, 8), "01-01-00");
    EXPECT_NE(rows[4].substr(0, 8), "01-01-00");
    EXPECT_EQ(archive.Records()[32].read, 1);
    EXPECT_EQ(trace_.commands.size(), 70u);
}

TEST_F(ArchiveRead, FailuresLeaveTheArchiveAsItWasBefore) {
    struct Case {
        const char* what;
        std::vector<std::string> faults;  // for the second read, after a whole first one (70 frames)
        int entry;                        // written between the reads with value, unless -1
        std::vector<uint8_t> value;
        const char* message;
    };
    // The second read: frame 71 is the pre-command of the type, 75 and 76 carry entry 0, 95 and 96 entry 10.
    const Case cases[] = {
        {"the line drops at entry 10", {"none*24", "no-reply*"}, -1, {}, "Нет связи с электросчетчиком"},
        {"a refusal other than a damaged entry", {"none*13", "status:7"}, -1, {}, "Устройство занято"},
        {"an entry shorter than a record",
         {},
         5,
         {1, 2, 3, 4},
         "Неверная длина записи архива 6: 4 байт вместо 10"},
        {"an entry of no bytes", {}, 32, {}, "Неверная длина записи архива 33: 0 байт вместо 10"},
        {"the firmware number cannot be read", {"none*3", "status:2"}, -1, {}, "Параметр недоступен"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string faults = "none*70";
        for (const std::string& f : c.faults) faults += "," + f;
        Start("", {"--archive", "full", "--faults", faults});
        TArchive archive(ErrorArchive());
        ASSERT_TRUE(archive.Read(device_));
        const auto before = archive.Records();
        const int firmware = archive.Firmware();
        if (c.entry >= 0) {
            // The controller's own parameter: controller mode is still on after the read.
            device_.WriteParameter(0x0F, ArchiveEntryIndex(c.entry), c.value.data(), c.value.size());
        }
        Watch(archive);
        try {
            archive.Read(device_);
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(archive.Records(), before);
        EXPECT_EQ(archive.Firmware(), firmware);
        EXPECT_EQ(archive.RowBeingRead(), kNoArchiveRow);
        ASSERT_FALSE(rowsSeen_.empty());
        EXPECT_EQ(rowsSeen_.back(), kNoArchiveRow);  // the view was told to show the old rows again
        rowsSeen_.clear();
        StopSim();
    }
}

TEST_F(ArchiveRead, AnotherDeviceIsToldAndNothingElseIsAsked) {
    Start("controller 0 0 = 01 01\n", {"--archive", "full"});
    TArchive archive(ErrorArchive());
    const auto before = archive.Records();
    EXPECT_FALSE(archive.Read(device_));
    EXPECT_EQ(
        messageUi_.messages,
        (std::vector<std::string>{"Предупреждение: Программа поддерживает только «GSM/GPRS контроллеры»"}));
    EXPECT_EQ(archive.Records(), before);
    EXPECT_EQ(archive.Firmware(), kArchiveDefaultFirmware);
    EXPECT_EQ(trace_.commands, (std::vector<std::string>{"03 4D 49 52 4F", "03 00 00 00 00"}));
}

}  // namespace
