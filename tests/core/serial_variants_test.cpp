/*
 * Checks the serial port variants built from a settings text: each kind's defaults, reported port
 * kind and COM number, the refusals of single kinds, and how two ports compare. The text is read
 * over the kind's own defaults; kind checks follow, and a refusal surfaces as a TError with the
 * common serial-settings prefix. Building a port never opens it. Ports can also be built from a
 * ready SettingsSerial record, which is taken without checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/connection/com_variants.h"
#include "core/connection/serial_settings.h"
#include "core/error.h"

namespace tsk {
namespace {

// Only a captureless lambda converts to this function pointer. A call that returns is a failure,
// and an exception other than TError is not caught here.
void ExpectSettingsError(void (*make)(), const char* what) {
    try {
        make();
        ADD_FAILURE() << "accepted " << what;
    } catch (const TError& e) {
        // The type's own refusals give the text alone; a field out of its range adds the field.
        EXPECT_TRUE(std::string(e.what()).starts_with("Ошибка задания параметров последовательного порта"))
            << what << ": " << e.what();
    }
}

TEST(SerialVariantsTest, DefaultsKindsAndComNumbers) {
    struct Case {
        std::unique_ptr<TCom> port;
        PortKind kind;
        SerialSettings settings;
        int comNumber;
    };
    // Only the RS232, Opto and RS485 variants report the parsed port number here. The rest,
    // including a plain TCom given RS232 defaults, report 0. RS485's default handshake is 1, where
    // RS232's is 0.
    Case cases[] = {
        {std::make_unique<TRS232>(""), PortKind::RS232, {1, 9600, 0, 0, 1, 0, 0, 0}, 1},
        {std::make_unique<TOpto>(""), PortKind::Opto, {1, 2400, 2, 1, 1, 0, 0, 0}, 1},
        {std::make_unique<TRS485>("4"), PortKind::RS485, {4, 9600, 0, 1, 1, 0, 0, 0}, 4},
        {std::make_unique<TComWithEcho>("4"), PortKind::Com, {4, 9600, 0, 0, 1, 0, 0, 1}, 0},
        {std::make_unique<TMBUS>("4"), PortKind::MBUS, {4, 9600, 0, 0, 1, 0, 0, 1}, 0},
        {std::make_unique<TCL>("4"), PortKind::CL, {4, 9600, 0, 0, 1, 0, 0, 1}, 0},
        {std::make_unique<TPLCModem>(""), PortKind::PLCModem, {1, 300, 0, 0, 1, 2000, 100, 0}, 0},
        {std::make_unique<TCom>("5", TRS232::Defaults()), PortKind::Com, {5, 9600, 0, 0, 1, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(c.port->Kind(), c.kind);
        EXPECT_EQ(c.port->Settings(), c.settings) << kind;
        EXPECT_EQ(c.port->ComNumber(), c.comNumber) << kind;
        EXPECT_FALSE(c.port->IsOpen()) << kind;  // built, not opened
    }
}

TEST(SerialVariantsTest, OptoLineSettingsAreFixed) {
    // Opto keeps 2400 baud, even parity, handshake 1 and one stop bit, while timeout, interval and
    // echo come from the text.
    const TOpto opto("3,,,,,700,0,1");
    EXPECT_EQ(opto.Settings(), (SerialSettings{3, 2400, 2, 1, 1, 700, 0, 1}));
    // Each refused text changes one fixed field, even to a value the general parser accepts, such
    // as parity "no".
    ExpectSettingsError([] { TOpto("1,9600"); }, "1,9600");
    ExpectSettingsError([] { TOpto("1,,no"); }, "1,,no");
    ExpectSettingsError([] { TOpto("1,,,hard"); }, "1,,,hard");
    ExpectSettingsError([] { TOpto("1,,,,2"); }, "1,,,,2");
}

TEST(SerialVariantsTest, EchoLinesTakeNoHandshakeAndEchoUnlessTurnedOff) {
    // MBUS and CL refuse any handshake but none. Echo defaults to on, and only an explicit 0 in
    // the eighth field turns it off.
    ExpectSettingsError([] { TMBUS("1,9600,no,supply"); }, "MBUS supply");
    ExpectSettingsError([] { TCL("1,,,togle"); }, "CL togle");
    EXPECT_EQ(TMBUS("2").Settings().echoCheck, 1);
    EXPECT_EQ(TMBUS("2,,,,,,,0").Settings().echoCheck, 0);
    EXPECT_EQ(TCL("2,,,no").Settings().echoCheck, 1);
    // The general validation comes first for these too.
    ExpectSettingsError([] { TMBUS("0"); }, "MBUS port 0");
}

// Each of the eight other texts differs from a's in exactly one field, covering every field of the
// record.
TEST(SerialVariantsTest, SameSettingsComparesEveryField) {
    const TRS232 a("3,19200,even");
    EXPECT_TRUE(a.IsSamePort(TRS232("3,19200,even")));
    for (const char* other :
         {"4,19200,even", "3,9600,even", "3,19200,odd", "3,19200,even,supply", "3,19200,even,,2",
          "3,19200,even,,,1", "3,19200,even,,,,1", "3,19200,even,,,,,1"}) {
        EXPECT_FALSE(a.IsSamePort(TRS232(other))) << other;
    }
    // Alike on the wire, yet different port kinds.
    EXPECT_FALSE(TMBUS("2").IsSamePort(TCL("2")));
    // The modem's way in: a ready record, taken without checks.
    const SerialSettings raw{9, 57600, 0, 2, 1, 0, 0, 0};
    EXPECT_EQ(TRS232(raw).Settings(), raw);
    // The empty parity field keeps the default 0, and "hard" reads as handshake 2, so the parsed
    // port matches the raw record.
    EXPECT_TRUE(TRS232(raw).IsSamePort(TRS232("9,57600,,hard")));
}

}  // namespace
}  // namespace tsk
