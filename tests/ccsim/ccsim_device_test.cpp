// The simulated device answering frames in process: layouts, addressing, pre-command routing, commands.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccsim/device_model.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

using tsk::FrameLayout;

// value() throws when the hex does not parse, so a typo in a test frame fails loudly.
std::vector<uint8_t> Bytes(std::string_view hex) { return tsk::ParseHexBytes(hex).value(); }

// The reply as hex, or "-" for no reply.
std::string Ask(DeviceModel& device, const std::vector<uint8_t>& frame) {
    const auto reply = device.HandleFrame(frame.data(), frame.size());
    return reply ? tsk::FormatHex(reply->data(), reply->size()) : "-";
}

// Defaults to address 5, serial 12345678 and sequence 1. Other tests show a fresh DeviceModel
// answers to these and ignores address 6 or a different serial.
std::vector<uint8_t> Frame(FrameLayout layout, std::string_view command, uint8_t address = 5,
                           const char* serial = "12345678", uint8_t sequence = 1) {
    tsk::TFrameAddress a;
    a.netAddress = address;
    std::memcpy(a.serialNumber, serial, tsk::kSerialNumberLength);
    a.sequence = sequence;
    const auto bytes = Bytes(command);
    // The buffer is sized for the largest frame first, then cut to the length BuildFrame reports
    // writing.
    std::vector<uint8_t> out(tsk::kFrameBufferSize);
    out.resize(tsk::BuildFrame(out.data(), layout, a, bytes.data(), bytes.size()));
    return out;
}

constexpr std::string_view kPreCommand = "03 4D 49 52 4F";

// Status byte and data of a Plain reply from address 5.
struct Result {
    uint8_t status;
    std::string data;
};

// Sends a Plain frame to address 5 and splits the reply's command bytes. Bytes 0 and 1 are the
// command and parameter, byte 2 is the status and the rest is data. Status 0xFF stands for no
// reply, or for one too short to hold a status.
Result Command(DeviceModel& device, std::string_view command) {
    const auto frame = Frame(FrameLayout::Plain, command);
    const auto reply = device.HandleFrame(frame.data(), frame.size());
    if (!reply) return {0xFF, "no reply"};
    const auto parsed = tsk::ParseFrame(reply->data(), reply->size());
    if (!parsed || parsed->commandLength < 3) return {0xFF, "bad reply"};
    return {parsed->command[2], tsk::FormatHex(parsed->command + 3, parsed->commandLength - 3)};
}

TEST(CcsimDevice, AnswersTheWorkedFramesInTheirOwnLayout) {
    struct Case {
        FrameLayout layout;
        const char* request;
        const char* reply;
    };
    // Read parameter 20 (software version "0512") of the controller, address 5, serial 12345678, sequence 1.
    const Case cases[] = {
        {FrameLayout::Plain, "05 03 14 00 00 00 BE 41", "05 03 14 00 30 35 31 32 6B 3B"},
        {FrameLayout::Serial, "FF 7F 00 31 32 33 34 35 36 37 38 03 14 00 00 00 E3 DF",
         "FF 7F 00 31 32 33 34 35 36 37 38 03 14 00 30 35 31 32 BD 6C"},
        {FrameLayout::ExtAddress, "FF 7F 03 0E 01 00 05 03 14 00 00 00 3B 6A",
         "FF 7F 03 10 01 00 05 03 14 00 30 35 31 32 5F 7A"},
        {FrameLayout::ExtSerial, "FF 7F 01 14 01 31 32 33 34 35 36 37 38 03 14 00 00 00 35 EB",
         "FF 7F 01 16 01 31 32 33 34 35 36 37 38 03 14 00 30 35 31 32 83 5A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        DeviceModel device;
        // The pre-command carries the complement of the sequence; its reply echoes it back.
        const auto pre = Frame(c.layout, kPreCommand, 5, "12345678", 0xFE);
        const auto preReply = device.HandleFrame(pre.data(), pre.size());
        ASSERT_TRUE(preReply);
        const auto preParsed = tsk::ParseFrame(preReply->data(), preReply->size());
        ASSERT_TRUE(preParsed);
        // A pre-command's reply holds only its two command bytes and status 00, with no data.
        EXPECT_EQ(tsk::FormatHex(preParsed->command, preParsed->commandLength), "03 4D 00");
        // Only layouts whose facts report Extended carry the sequence back; the others parse with
        // sequence 0.
        EXPECT_EQ(preParsed->address.sequence, tsk::FactsOf(c.layout).Extended() ? 0xFE : 0);

        const std::string reply = Ask(device, Bytes(c.request));
        // The reply must come back in the request's own layout, checked byte for byte including
        // the CRC.
        EXPECT_EQ(reply, c.reply);
        const auto bytes = Bytes(reply);
        const auto parsed = tsk::ParseFrame(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->layout, c.layout);
        EXPECT_EQ(tsk::FormatHex(parsed->command, parsed->commandLength), "03 14 00 30 35 31 32");
    }
}

TEST(CcsimDevice, SerialAddressingHonoursWildcardsAndRepliesWithItsOwnNumber) {
    struct Case {
        const char* serial;
        bool answered;
    };
    // A '?' in the requested serial matches any digit, while one differing digit anywhere else
    // gets no reply.
    const Case cases[] = {
        {"12345678", true},  {"????????", true},  {"1234????", true},  {"?2?4?6?8", true},
        {"12345679", false}, {"1234?9??", false}, {"87654321", false},
    };
    for (FrameLayout layout : {FrameLayout::Serial, FrameLayout::ExtSerial}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.serial) + (layout == FrameLayout::Serial ? " serial" : " ext serial"));
            DeviceModel device;
            // Address 99 is not the device's address 5, so only the serial decides whether it
            // answers.
            const auto request = Frame(layout, "03 00 00 00 00", 99, c.serial, 9);
            const auto reply = device.HandleFrame(request.data(), request.size());
            ASSERT_EQ(reply.has_value(), c.answered);
            if (!c.answered) continue;
            const auto parsed = tsk::ParseFrame(reply->data(), reply->size());
            ASSERT_TRUE(parsed);
            // The reply carries the device's own serial, not the wildcard pattern in the request.
            EXPECT_EQ(std::string(parsed->address.serialNumber, 8), "12345678");
            // Only ExtSerial echoes sequence 9; the Serial layout has no sequence to echo.
            EXPECT_EQ(parsed->address.sequence, layout == FrameLayout::ExtSerial ? 9 : 0);
            EXPECT_EQ(tsk::FormatHex(parsed->command, parsed->commandLength), "03 00 00 01 01");
        }
    }
}

TEST(CcsimDevice, IgnoresFramesForOthersAndDamagedFramesWithoutChangingState) {
    DeviceModel device;
    // The pre-command comes first so the end of the test can show the ignored frames did not use
    // it up.
    EXPECT_EQ(Ask(device, Frame(FrameLayout::Plain, kPreCommand)), "05 03 4D 00 B8 C5");

    std::vector<uint8_t> damaged = Frame(FrameLayout::Plain, "03 00 00 00 00");
    // Flipping one bit of the last CRC byte makes the frame fail its check.
    damaged.back() ^= 0x01;
    // The cases are the wrong plain address, the wrong extended address, the wrong serial, a bad
    // CRC, a three-byte fragment and an empty buffer; each must get no reply.
    const std::vector<std::vector<uint8_t>> ignored = {
        Frame(FrameLayout::Plain, "03 00 00 00 00", 6),
        Frame(FrameLayout::ExtAddress, "03 00 00 00 00", 4),
        Frame(FrameLayout::Serial, "03 00 00 00 00", 5, "12345670"),
        damaged,
        Bytes("05 03 00"),
        {},
    };
    for (const auto& frame : ignored)
        EXPECT_EQ(Ask(device, frame), "-") << tsk::FormatHex(frame.data(), frame.size());

    // The pre-command is still pending: the next frame for us reaches the controller.
    EXPECT_EQ(Command(device, "03 00 00 00 00").data, "03 00");
}

TEST(CcsimDevice, PreCommandPointsOnlyTheNextCommandAtTheController) {
    DeviceModel device;
    // Without a pre-command, parameter 0 comes from the meter; a pre-command redirects exactly one
    // following command.
    EXPECT_EQ(Command(device, "03 00 00 00 00").data, "01 01");  // the meter
    EXPECT_EQ(Command(device, kPreCommand).status, kStatusOk);
    EXPECT_EQ(Command(device, "03 00 00 00 00").data, "03 00");  // the controller
    EXPECT_EQ(Command(device, "03 00 00 00 00").data, "01 01");  // the meter again

    // A write after the pre-command lands in the controller's store only.
    EXPECT_EQ(Command(device, kPreCommand).status, kStatusOk);
    // This write goes to the controller, so the next read, routed to the meter again, finds no
    // parameter 7 there.
    EXPECT_EQ(Command(device, "10 07 00 AA").status, kStatusOk);
    EXPECT_EQ(Command(device, "03 07 00 00 00").status, kStatusParameterUnavailable);
    EXPECT_EQ(Command(device, kPreCommand).status, kStatusOk);
    EXPECT_EQ(Command(device, "03 07 00 00 00").data, "AA");
}

TEST(CcsimDevice, RefusedPreCommandLeavesTheMeterAddressed) {
    DeviceModel device;
    // With status 4 the pre-command is answered with that status and no data, and routing stays on
    // the meter.
    device.SetPreCommandStatus(4);
    const Result pre = Command(device, kPreCommand);
    EXPECT_EQ(pre.status, 4);
    EXPECT_EQ(pre.data, "");
    EXPECT_EQ(Command(device, "03 00 00 00 00").data, "01 01");
}

TEST(CcsimDevice, WriteStoresReportsAndReadsBackInEveryPhase) {
    DeviceModel device;
    std::vector<DeviceState> saved;
    // The callback receives the whole device state after each stored write.
    device.SetOnChange([&](const DeviceState& state) { saved.push_back(state); });

    EXPECT_EQ(Ask(device, Frame(FrameLayout::Plain, "10 1E 02 11 22 33")), "05 10 1E 00 8D 08");
    ASSERT_EQ(saved.size(), 1u);
    // Command 10 wrote parameter 0x1E (30), index 2, of the meter, using the three bytes that
    // follow.
    EXPECT_EQ(saved[0].parameters.at({Target::Meter, 30, 2}), Bytes("11 22 33"));
    // Reads whose high nibble is 0 to 3 all return the same value, so one store serves every
    // phase.
    for (const char* read : {"03 1E 02 00 00", "13 1E 02 00 00", "23 1E 02 00 00", "33 1E 02 00 00"}) {
        const Result r = Command(device, read);
        EXPECT_EQ(r.status, kStatusOk) << read;
        EXPECT_EQ(r.data, "11 22 33") << read;
    }
    EXPECT_EQ(Command(device, "03 1E 01 00 00").status, kStatusParameterUnavailable);  // other index

    // Overwriting with an empty value keeps the parameter, now empty.
    EXPECT_EQ(Command(device, "10 1E 02").status, kStatusOk);
    const Result empty = Command(device, "03 1E 02 00 00");
    EXPECT_EQ(empty.status, kStatusOk);
    EXPECT_EQ(empty.data, "");
    EXPECT_EQ(saved.size(), 2u);
}

TEST(CcsimDevice, WriteTooLongForEveryLayoutIsRefusedAndNotStored) {
    DeviceModel device;
    int changes = 0;
    device.SetOnChange([&](const DeviceState&) { ++changes; });
    std::string command = "10 09 00";
    // kMaxValueLength + 1 bytes of 5A, one past the limit.
    for (size_t i = 0; i <= kMaxValueLength; ++i) command += " 5A";
    EXPECT_EQ(Command(device, command).status, kStatusArgumentUnavailable);
    EXPECT_EQ(Command(device, "03 09 00 00 00").status, kStatusParameterUnavailable);
    EXPECT_EQ(changes, 0);

    // The longest accepted value still reads back in the widest layout.
    command.resize(command.size() - 3);
    EXPECT_EQ(Command(device, command).status, kStatusOk);
    const auto request = Frame(FrameLayout::ExtSerial, "03 09 00 00 00");
    const auto reply = device.HandleFrame(request.data(), request.size());
    ASSERT_TRUE(reply);
    const auto parsed = tsk::ParseFrame(reply->data(), reply->size());
    ASSERT_TRUE(parsed);
    // The command part is the command, parameter and status, followed by the whole value.
    EXPECT_EQ(parsed->commandLength, 3 + kMaxValueLength);
}

TEST(CcsimDevice, StatusOfEachCommandKind) {
    struct Case {
        const char* command;
        uint8_t status;
        const char* reply;  // command, parameter, status, data
    };
    const Case cases[] = {
        {"03 63 00 00 00", kStatusParameterUnavailable, "03 63 02"},
        {"03", kStatusArgumentUnavailable, "03 00 03"},
        {"10 05", kStatusArgumentUnavailable, "10 05 03"},
        {"20 00 00", kStatusOk, "20 00 00"},
        {"43 00 00 00 00", kStatusFunctionUnavailable, "43 00 01"},   // no phase 4
        {"1F 00 00 32 34 36 38 31 33 35 37", kStatusOk, "1F 00 00"},  // the factory password
        {"55 01", kStatusFunctionUnavailable, "55 01 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        DeviceModel device;
        // Bytes on "-" would throw, so a missing reply fails the test here.
        const auto reply = Bytes(Ask(device, Frame(FrameLayout::Plain, c.command)));
        const auto parsed = tsk::ParseFrame(reply.data(), reply.size());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(tsk::FormatHex(parsed->command, parsed->commandLength), c.reply);
    }
    // Ending the session answers with the very bytes of the request.
    DeviceModel device;
    EXPECT_EQ(Ask(device, Bytes("05 20 00 00 22 01")), "05 20 00 00 22 01");
}

}  // namespace
}  // namespace ccsim
