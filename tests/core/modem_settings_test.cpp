// The modem's parameter text, the classification of its dial answers, and the bench port's seat
// numbering: no I/O.
#include "core/connection/modem_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/connection/clou_socket.h"
#include "core/connection/modem.h"
#include "core/error.h"
#include "core/protocol/profile.h"

namespace tsk {
namespace {

// An empty text parses to the default TModemPrm, and a default record composes to nothing. A field
// equal to its default is written empty, as ",,,,,,0" shows for a record that differs only in the
// last field.
TEST(ModemSettings, ParameterTextReadsAndWritesAgainstTheDefaults) {
    const TModemPrm defaults;
    EXPECT_EQ(ParseModemParams(""), defaults);
    EXPECT_EQ(ComposeModemParams(defaults), "");

    // The field order is phone, port, init string, connect wait, idle hang-up, baud rate and the
    // RLSD flag, and a fully set record composes back to the same text.
    const TModemPrm prm = ParseModemParams("T5551234,3,&F,45,10,19200,0");
    EXPECT_EQ(prm.phoneNumber, "T5551234");
    EXPECT_EQ(prm.portNumber, 3);
    EXPECT_EQ(prm.initString, "&F");
    EXPECT_EQ(prm.connectWait, 45);
    EXPECT_EQ(prm.idleHangUp, 10);
    EXPECT_EQ(prm.baudRate, 19200u);
    EXPECT_FALSE(prm.useRlsd);
    EXPECT_EQ(ComposeModemParams(prm), "T5551234,3,&F,45,10,19200,0");

    TModemPrm onlyLast;
    onlyLast.useRlsd = false;
    EXPECT_EQ(ComposeModemParams(onlyLast), ",,,,,,0");
    EXPECT_EQ(ParseModemParams(",,,,,,0"), onlyLast);
    EXPECT_TRUE(ParseModemParams(",,,,,,5").useRlsd);  // any non-zero number is on
}

// The refused texts hold port 0, baud rates 99 and 115201, or numbers carrying ";", CR, LF, "=",
// or modem command text such as ATH. The accepted ones show that T and P prefixes, "*", "+",
// blanks, brackets, dashes and some punctuation pass.
TEST(ModemSettings, BadValuesAndCommandsSmuggledIntoTheNumberAreRejected) {
    for (const char* text : {"T555,0", "T555,1,,,,99", "T555,1,,,,115201", "555;H", "555\rATZ", "555ATH",
                             "T555 S0=1", "+7(495)123\n", ",1,&F\rATD1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseModemParams(text), TError);
    }
    for (const char* text : {"P8W495,1", "T*70,1", "T+7 (495) 123-45-67,1", "9!@#AB,1"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(ParseModemParams(text));
    }
    // A modem profile whose parameter text is refused makes ParseProfile throw with exactly
    // kModemSettingsErrorText.
    try {
        ParseProfile("Модем(555;ATH)");
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), kModemSettingsErrorText);
    }
}

// The answer is the modem's gathered reply text. The echoed dial command before BUSY is passed
// over, an empty, OK or RINGING reply means keep waiting, and RINGING followed by CONNECT counts
// as connected.
TEST(ModemDialAnswers, AreClassifiedInTheirOrder) {
    struct Case {
        const char* answer;
        TDialAnswer result;
    };
    const Case cases[] = {
        {"CONNECT 9600", TDialAnswer::Connected},
        {"RINGING", TDialAnswer::KeepWaiting},
        {"NO CARRIER", TDialAnswer::NoCarrier},
        {"BUSY", TDialAnswer::Busy},
        {"NO DIAL TONE", TDialAnswer::NoDialTone},
        {"NO DIALTONE", TDialAnswer::NoDialTone},
        {"NO ANSWER", TDialAnswer::NoAnswer},
        {"ERROR", TDialAnswer::Error},
        {"ATDT555\r\r\nBUSY", TDialAnswer::Busy},
        {"", TDialAnswer::KeepWaiting},
        {"RINGING\r\n\r\nCONNECT", TDialAnswer::Connected},
        {"OK", TDialAnswer::KeepWaiting},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyDialAnswer(c.answer), c.result) << c.answer;
}

// With a fixed destination port, seat 3 uses 10003, and the control and data ports are the
// server's base plus 5 and 4.
TEST(ClouSeats, PortsFollowTheSeatAndTheServer) {
    const TBenchServer withPort{"10.0.0.1", 10003, 20000};
    const TClouSeatPorts p3 = ClouSeatPorts(3, withPort);
    EXPECT_EQ(p3.seat, 3);
    EXPECT_EQ(p3.destinationPort, 10003);
    EXPECT_EQ(p3.controlPort, 20005);
    EXPECT_EQ(p3.dataPort, 20004);

    // Seat 35 maps to seat 3 on a server with destination port 0, giving destination 30004, no
    // control port and data port 30005.
    const TBenchServer perSeat{"10.0.0.2", 0, 30000};
    const TClouSeatPorts p35 = ClouSeatPorts(35, perSeat);
    EXPECT_EQ(p35.seat, 3);
    EXPECT_EQ(p35.destinationPort, 30004);
    EXPECT_FALSE(p35.controlPort);
    EXPECT_EQ(p35.dataPort, 30005);

    // Seat 32 still belongs to the first bench server and 33 to the second.
    TBenchSettings bench;
    EXPECT_EQ(&ClouServerFor(32, bench), &bench.first);
    EXPECT_EQ(&ClouServerFor(33, bench), &bench.second);

    // The init line is the baud rate, a parity letter, 8 and the stop bits, so 2400 odd with two
    // stop bits gives "init 2400 o 8 2".
    SerialSettings s{1, 2400, kParityOdd, kHandshakeNone, 2, 0, 0, 0};
    EXPECT_EQ(ClouInitLine(s), "init 2400 o 8 2");
    s.parity = kParityEven;
    s.stopBits = 1;
    EXPECT_EQ(ClouInitLine(s), "init 2400 e 8 1");
}

}  // namespace
}  // namespace tsk
