// Frames decoded for the traces: header fields, command names, reply statuses and the password mask.
#include "core/protocol/frame_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/hex.h"
#include "core/protocol/frame.h"

using namespace tsk;

namespace {

// Builds a request the way the device code does: net address 5, sequence 1 and the given serial.
// The command is hex text that must parse, and only the n bytes BuildFrame wrote are returned.
std::vector<uint8_t> Frame(FrameLayout layout, const std::string& command, const char* serial = "12345678") {
    TFrameAddress address;
    address.netAddress = 5;
    // Exactly kSerialNumberLength bytes are copied, so every serial passed here must supply at
    // least that many characters.
    std::memcpy(address.serialNumber, serial, kSerialNumberLength);
    address.sequence = 1;
    const auto bytes = ParseHexBytes(command).value();
    uint8_t out[kFrameBufferSize];
    const size_t n = BuildFrame(out, layout, address, bytes.data(), bytes.size());
    return {out, out + n};
}

TFrameDescription Sent(const std::vector<uint8_t>& frame) {
    return DescribeSentFrame(frame.data(), frame.size());
}

// A reply is described against the request it answers, so both buffers go in.
TFrameDescription Reply(const std::vector<uint8_t>& reply, const std::vector<uint8_t>& request) {
    return DescribeReply(reply.data(), reply.size(), request.data(), request.size());
}

}  // namespace

// The address column shows the net address for the Plain and ExtAddress layouts and the serial
// number for the serial layouts. The parameter is the second command byte. A one-byte command such
// as 55 gets no name and an empty parameter. Command 03 is named "Предкоманда" instead of "Чтение"
// when its parameter is 4D.
TEST(FrameDescription, SentFramesOfEachLayout) {
    struct Case {
        FrameLayout layout;
        std::string command;
        const char* layoutText;
        const char* address;
        const char* commandText;
        const char* parameter;
    };
    const Case cases[] = {
        {FrameLayout::Plain, "03 14 00 00 00", "Сетевой адрес", "5", "03 Чтение", "14"},
        {FrameLayout::Serial, "23 45 02 00 00", "Серийный номер", "12345678", "23 Чтение, фаза B", "45"},
        {FrameLayout::ExtAddress, "10 30 01 AA", "Расш. сетевой адрес", "5", "10 Запись", "30"},
        {FrameLayout::ExtSerial, "20 00 00", "Расш. серийный номер", "12345678", "20 Конец сеанса", "00"},
        {FrameLayout::Plain, "03 4D 49 52 4F", "Сетевой адрес", "5", "03 Предкоманда", "4D"},
        {FrameLayout::Plain, "55", "Сетевой адрес", "5", "55", ""},
    };
    for (const Case& c : cases) {
        // The command text labels each failing case in the test output.
        SCOPED_TRACE(c.command);
        const auto frame = Frame(c.layout, c.command);
        const TFrameDescription d = Sent(frame);
        EXPECT_EQ(d.direction, FrameDirection::Sent);
        EXPECT_EQ(d.layout, c.layoutText);
        EXPECT_EQ(d.address, c.address);
        EXPECT_EQ(d.command, c.commandText);
        EXPECT_EQ(d.parameter, c.parameter);
        // Sent frames never carry a status; only replies do.
        EXPECT_EQ(d.status, "");
        // None of these commands carries a password, so the hex is the whole frame unmasked.
        EXPECT_EQ(d.hex, FormatHex(frame.data(), frame.size()));
    }
}

// The two masked commands are 1F 00 01 followed by 8 password bytes, and a write (10) of parameter
// 25 at level 00 followed by 8 bytes. For Plain the one-byte header gives "05 1F 00 01" visible,
// then ten stars: eight for the password and two for the CRC.
TEST(FrameDescription, PasswordAndTheCrcOverItAreMaskedInEveryLayout) {
    for (FrameLayout layout :
         {FrameLayout::Plain, FrameLayout::Serial, FrameLayout::ExtAddress, FrameLayout::ExtSerial}) {
        SCOPED_TRACE(static_cast<int>(layout));
        for (const std::string command :
             {"1F 00 01 32 34 36 38 31 33 35 37", "10 25 00 31 31 31 31 32 32 32 32"}) {
            const auto frame = Frame(layout, command);
            const std::string hex = Sent(frame).hex;
            EXPECT_EQ(hex, MaskedFrameHex(frame.data(), frame.size()));
            // Header, command, parameter and level stay; the 8 password bytes and the CRC do not.
            const size_t header = FactsOf(layout).headerLength;
            // The header plus 3 bytes keeps the command, parameter and level bytes readable.
            const std::string visible = FormatHex(frame.data(), header + 3);
            EXPECT_EQ(hex, visible + " ** ** ** ** ** ** ** ** ** **");
        }
    }
    // A write of any other parameter is shown whole.
    const auto write = Frame(FrameLayout::Plain, "10 30 01 31 32 33 34 35 36 37 38");
    EXPECT_EQ(MaskedFrameHex(write.data(), write.size()), FormatHex(write.data(), write.size()));
}

TEST(FrameDescription, Replies) {
    const auto read = Frame(FrameLayout::Plain, "03 14 00 00 00");
    const auto preCommand = Frame(FrameLayout::Plain, "03 4D 49 52 4F");
    const auto endSession = Frame(FrameLayout::Plain, "20 00 00");
    // The request's serial differs from the reply's in the "serial number" case, yet that reply is
    // still expected to read "00 ОК".
    const auto serialRead = Frame(FrameLayout::Serial, "03 14 00 00 00", "1234????");
    auto badCrc = Frame(FrameLayout::Plain, "03 14 00 30 35 31 32");
    // Flipping one bit of the last CRC byte makes the check fail without changing the frame's
    // length.
    badCrc.back() ^= 0x01;
    struct Case {
        const char* name;
        std::vector<uint8_t> reply;
        std::vector<uint8_t> request;
        const char* command;
        const char* address;
        const char* status;
    };
    // The third command byte of a reply is its status. A command byte with bit 7 set (83) still
    // matches request 03. A reply to parameter 15 does not answer a read of 14. Bytes identical to
    // the request count as an echo, except for end of session, whose normal answer is those same
    // bytes. A reply that fails to decode (empty, five bytes, bad CRC) leaves command and address
    // empty. A reply in a different layout still decodes but is refused by its header.
    // Non-printable serial bytes show as dots.
    const std::vector<Case> cases = {
        {"accepted", Frame(FrameLayout::Plain, "03 14 00 30 35 31 32"), read, "03 Чтение", "5", "00 ОК"},
        {"refused", Frame(FrameLayout::Plain, "03 14 02"), read, "03 Чтение", "5", "02 Параметр недоступен"},
        {"bit 7", Frame(FrameLayout::Plain, "83 14 00"), read, "83 Чтение", "5", "00 ОК"},
        {"unknown status", Frame(FrameLayout::Plain, "03 14 09"), read, "03 Чтение", "5",
         "09 Нераспознанная ошибка (9)"},
        {"pre-command", Frame(FrameLayout::Plain, "03 4D 00"), preCommand, "03 Предкоманда", "5", "00 ОК"},
        {"other parameter", Frame(FrameLayout::Plain, "03 15 00"), read, "03 Чтение", "5",
         "Ответ не на этот запрос"},
        {"echo", read, read, "03 Чтение", "5", "Эхо запроса"},
        {"end of session", endSession, endSession, "20 Конец сеанса", "5", "00 ОК"},
        {"no reply", {}, read, "", "", "Нет ответа"},
        {"five bytes", {0x05, 0x03, 0x14, 0x00, 0x00}, read, "", "", "Неполный ответ"},
        {"bad CRC", badCrc, read, "", "", "Ошибка CRC в принятом сообщении"},
        {"other layout", Frame(FrameLayout::Serial, "03 14 00"), read, "03 Чтение", "12345678",
         "Неверный заголовок ответа"},
        {"serial number", Frame(FrameLayout::Serial, "03 14 00", "1234\t\x01\xC0z"), serialRead, "03 Чтение",
         "1234...z", "00 ОК"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFrameDescription d = Reply(c.reply, c.request);
        EXPECT_EQ(d.direction, FrameDirection::Received);
        EXPECT_EQ(d.command, c.command);
        EXPECT_EQ(d.address, c.address);
        EXPECT_EQ(d.status, c.status);
        // None of these replies echoes a password, so the hex is always the full reply.
        EXPECT_EQ(d.hex, FormatHex(c.reply.data(), c.reply.size()));
    }
    // A reply that is no frame still shows the layout of the request it failed to answer.
    EXPECT_EQ(Reply({}, serialRead).layout, "Серийный номер");
}

// A line that returns what it was sent brings a password back: the reply side is masked then too.
TEST(FrameDescription, APasswordComingBackIsMasked) {
    // The Plain password frame is 14 bytes: 1 header, 11 command and 2 CRC. The answer is 6 bytes,
    // so echo plus answer is 20.
    const auto password = Frame(FrameLayout::Plain, "1F 00 01 32 34 36 38 31 33 35 37");
    const auto answer = Frame(FrameLayout::Plain, "1F 00 00");
    auto echoAndAnswer = password;
    echoAndAnswer.insert(echoAndAnswer.end(), answer.begin(), answer.end());
    // Seven bytes cut the echo after the header, the three command bytes and three password bytes.
    const std::vector<uint8_t> cutEcho(password.begin(), password.begin() + 7);
    const auto read = Frame(FrameLayout::Plain, "03 14 00 00 00");
    // The first four bytes "05 1F 00 01" stay visible and every later byte is masked. For echo
    // plus answer that is 16 stars, so the appended answer is hidden too.
    const auto hidden = [](size_t count) {
        std::string hex = "05 1F 00 01";
        for (size_t i = 4; i < count; ++i) hex += " **";
        return hex;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> reply;
        std::vector<uint8_t> request;
        std::string hex;
    };
    const std::vector<Case> cases = {
        {"echo", password, password, hidden(password.size())},
        {"echo and answer", echoAndAnswer, password, hidden(echoAndAnswer.size())},
        {"echo cut short", cutEcho, password, hidden(cutEcho.size())},
        {"answer", answer, password, FormatHex(answer.data(), answer.size())},
        {"echo of a read", read, read, FormatHex(read.data(), read.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskedReplyHex(c.reply.data(), c.reply.size(), c.request.data(), c.request.size()), c.hex);
        // Both the direct masking call and the description's hex must agree.
        EXPECT_EQ(Reply(c.reply, c.request).hex, c.hex);
    }
    // Masking changes only the hex; the status still reports the echo.
    EXPECT_EQ(Reply(password, password).status, "Эхо запроса");
}
