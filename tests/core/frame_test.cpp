/*
 * Tests the frame layer in isolation: CRC-16 reference values, the exact bytes built for each
 * layout, how each layout stores its CRC, parsing built frames back, and the buffer limit. The
 * helper builds a frame and returns it as hex text, so expectations read as byte listings.
 * ParseHexBytes and FormatHex convert between that text and bytes in both directions.
 */
#include "core/protocol/frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/hex.h"
#include "core/protocol/crc16.h"

using namespace tsk;

namespace {

// The address is fixed at net address 5 and serial "12345678". Only the sequence varies, because
// only the extended layouts carry it.
std::string Frame(FrameLayout layout, const std::string& command, uint8_t sequence = 1) {
    TFrameAddress address;
    address.netAddress = 5;
    std::memcpy(address.serialNumber, "12345678", 8);
    address.sequence = sequence;
    const auto bytes = ParseHexBytes(command).value();
    uint8_t out[kFrameBufferSize];
    const size_t n = BuildFrame(out, layout, address, bytes.data(), bytes.size());
    return FormatHex(out, n);
}

}  // namespace

TEST(Crc16, CheckValueAndModbusReference) {
    const std::string digits = "123456789";
    // 0x4B37 is the standard CRC-16/MODBUS check value for the ASCII digits 1 to 9.
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0x4B37);
    const uint8_t modbus[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(Crc16(modbus, sizeof modbus), 0x0A84);
    // With no bytes processed, the result is the register's starting value 0xFFFF.
    EXPECT_EQ(Crc16(modbus, 0), 0xFFFF);
}

TEST(Frame, WorkedFramesOfEachLayout) {
    const std::string request = "03 14 00 00 00";
    // Plain is the address byte 05, the command, then the CRC high byte first.
    EXPECT_EQ(Frame(FrameLayout::Plain, request), "05 03 14 00 00 00 BE 41");
    // Serial starts FF 7F 00, then the serial number's ASCII bytes 31 to 38.
    EXPECT_EQ(Frame(FrameLayout::Serial, request), "FF 7F 00 31 32 33 34 35 36 37 38 03 14 00 00 00 E3 DF");
    // In ExtAddress, 0E is the whole frame's length: 7 header bytes, 5 command bytes and 2 CRC
    // bytes make 14. The 01 after it is the sequence.
    EXPECT_EQ(Frame(FrameLayout::ExtAddress, request), "FF 7F 03 0E 01 00 05 03 14 00 00 00 3B 6A");
    // Extended serial: flags 01, length = request + 14, then the serial number.
    const std::string ext = Frame(FrameLayout::ExtSerial, request);
    // The ExtSerial header is 13 bytes, so 14 hex characters... more precisely 39 characters, each
    // byte being "XX ", including the trailing space. Its length byte 14 (hex) is 20 = 13 + 5 + 2.
    EXPECT_EQ(ext.substr(0, 3 * 13), "FF 7F 01 14 01 31 32 33 34 35 36 37 38 ");
}

TEST(Frame, CrcByteOrderAndInversion) {
    // Plain carries the CRC high byte first; the other layouts carry it inverted.
    uint8_t frame[kFrameBufferSize] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    PutCrc(frame, 6, FrameLayout::Plain);
    // These bytes are the Modbus reference frame, so the Plain CRC is 0x0A84 written high byte
    // first.
    EXPECT_EQ(FormatHex(frame + 6, 2), "0A 84");
    PutCrc(frame, 6, FrameLayout::Serial);
    // F5 7B is each byte of 0A 84 inverted, in the same order.
    EXPECT_EQ(FormatHex(frame + 6, 2), "F5 7B");
    EXPECT_TRUE(CrcMatches(frame, 8, FrameLayout::Serial));
    // CrcMatches follows the layout, so an inverted CRC fails the Plain check.
    EXPECT_FALSE(CrcMatches(frame, 8, FrameLayout::Plain));
}

TEST(Frame, ParseRecognisesEveryLayoutAndRejectsDamage) {
    for (FrameLayout layout :
         {FrameLayout::Plain, FrameLayout::Serial, FrameLayout::ExtAddress, FrameLayout::ExtSerial}) {
        SCOPED_TRACE(static_cast<int>(layout));
        // Sequence 7 rather than 1 shows that the parsed sequence comes from the frame.
        const auto bytes = ParseHexBytes(Frame(layout, "10 25 01 AA BB", 7)).value();
        auto parsed = ParseFrame(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->layout, layout);
        EXPECT_EQ(FormatHex(parsed->command, parsed->commandLength), "10 25 01 AA BB");
        // Only the extended layouts carry a sequence byte.
        if (FactsOf(layout).Extended()) {
            EXPECT_EQ(parsed->address.sequence, 7);
        }
        // The serial layouts carry the serial number, the others the net address.
        if (FactsOf(layout).HasSerialNumber()) {
            EXPECT_EQ(std::string(parsed->address.serialNumber, 8), "12345678");
        } else {
            EXPECT_EQ(parsed->address.netAddress, 5);
        }

        auto damaged = bytes;
        // Index size-3 is the last command byte, just before the two CRC bytes, so the CRC no
        // longer matches.
        damaged[damaged.size() - 3] ^= 0x01;
        EXPECT_FALSE(ParseFrame(damaged.data(), damaged.size()));
        // Dropping the last byte leaves a frame one CRC byte short.
        EXPECT_FALSE(ParseFrame(bytes.data(), bytes.size() - 1));
    }
}

TEST(Frame, TooLongForTheBufferIsRefused) {
    uint8_t command[kFrameBufferSize] = {0x10};
    uint8_t out[kFrameBufferSize];
    TFrameAddress address;
    // Plain adds 1 address byte and 2 CRC bytes, so kFrameBufferSize - 3 command bytes fill the
    // buffer exactly.
    EXPECT_EQ(BuildFrame(out, FrameLayout::Plain, address, command, kFrameBufferSize - 3), kFrameBufferSize);
    // One more byte does not fit, and BuildFrame returns 0 instead of a length.
    EXPECT_EQ(BuildFrame(out, FrameLayout::Plain, address, command, kFrameBufferSize - 2), 0u);
    // ExtSerial adds 13 header bytes and 2 CRC bytes, so kFrameBufferSize - 14 is one byte too
    // many.
    EXPECT_EQ(BuildFrame(out, FrameLayout::ExtSerial, address, command, kFrameBufferSize - 14), 0u);
}
