// The service commands of the main window against the simulator: clock, password, network address, baud
// rate, the device identity and the exchange statistics.
#include <QDateTime>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/hex.h"
#include "core/pages/identity.h"
#include "core/text/cp1251.h"
#include "gui/shell/exchange_statistics.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

// What a fresh simulator holds, so that a state file written by a test keeps the device identifiable.
constexpr const char* kSeedState =
    "controller 0 0 = 03 00\n"
    "controller 20 0 = 30 35 31 32\n"
    "meter 0 0 = 01 01\n"
    "meter 20 0 = 30 35 31 32\n";

// The state file holds device records as hex bytes. The text is converted to CP1251 first, so the
// simulator holds the same bytes a device would.
std::string Hex(const std::string& utf8) {
    const std::string bytes = tsk::Utf8ToCp1251(utf8);
    return tsk::FormatHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Every test starts on a simulator whose state file is the seed plus any extra lines. The tests
// check that file's text after each command.
class ServiceCommands : public MainFormTest {
   protected:
    void StartOnSim(const std::string& state = "") {
        WriteBytes(StatePath(), std::string(kSeedState) + state);
        UseSimulator({"--state", StatePath()});
        Start();
        AddPage({kPageRead});
    }
    std::string StatePath() const { return dir_.File("device.state"); }
    std::string State() const { return ReadBytes(StatePath()); }
    // This runs a command by name, as a macro does, with an optional argument. It returns whether
    // the command succeeded.
    bool Exec(const char* command, const char* argument = "") {
        return form_->Actions().ExecuteByName(QString::fromLatin1(command), QString::fromUtf8(argument));
    }
};

TEST_F(ServiceCommands, SyncTimeAsksForThePasswordOfAProtectedDevice) {
    // The device is protected, has a stored password and has a clock offset of -3600. The password
    // dialog below must open before the clock can be set.
    StartOnSim("protect = 1\nclock_offset = -3600\npassword 0 = 31 31 31 31 32 32 32 32\n");
    QString title, prompt, masked;
    modal_.Then([&](QWidget* window) {
        title = window->windowTitle();
        prompt = window->findChild<QLabel*>(QStringLiteral("lbPrompt"))->text();
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("ePassword"));
        TypeText(field, QStringLiteral("11112222"));
        // The typed password is displayed masked, one asterisk for each of its eight characters.
        masked = field->displayText();
        window->findChild<QPushButton*>(QStringLiteral("btEnter"))->click();
    });
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // The command blocks until it ends; the password dialog is answered by the modal handler
    // meanwhile.
    EXPECT_TRUE(Exec("SyncTime"));  // hidden from the menus, still there for macros
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(title, QStringLiteral("Пароль счетчика"));
    EXPECT_EQ(prompt, QStringLiteral("Введите основной пароль"));
    EXPECT_EQ(masked, QStringLiteral("********"));
    // The clock was set to the time at some moment of the command: the seconds that ticked over while it
    // ran (under load one or more) may lie between the time written and the device's own count.
    const std::string state = State();
    const size_t at = state.find("clock_offset = ");
    ASSERT_NE(at, std::string::npos) << state;
    // The device's new clock offset is read back from the state file. It is the value that follows
    // the key.
    const long long offset = std::stoll(state.substr(at + std::strlen("clock_offset = ")));
    EXPECT_LE(offset, 0) << state;
    // The offset lies between before - after and 0. If the command took 1 s, before - after is -1,
    // so the offset may be -1 or 0.
    EXPECT_GE(offset, before - after) << state;
}

TEST_F(ServiceCommands, CancelledPasswordFailsTheCommandWithTheDevicesText) {
    StartOnSim("protect = 1\npassword 0 = 31 31 31 31 32 32 32 32\n");
    // Cancelling the password dialog leads to one message box, which is expected next.
    modal_.Then([](QWidget* window) { window->findChild<QPushButton*>(QStringLiteral("btCancel"))->click(); })
        .Box();
    EXPECT_FALSE(Exec("SyncTime"));
    ASSERT_TRUE(modal_.Done());
    // The failed command's box shows the device's own refusal text.
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Несанкционированный доступ"));
}

TEST_F(ServiceCommands, NewPasswordFromTheDialogOrFromAMacro) {
    StartOnSim();
    modal_.Then([](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Изменение пароля счетчика"));
        TypeText(window->findChild<QLineEdit*>(QStringLiteral("eNewPassword")), QStringLiteral("87654321"));
        TypeText(window->findChild<QLineEdit*>(QStringLiteral("eConfirmation")), QStringLiteral("87654321"));
        window->findChild<QPushButton*>(QStringLiteral("btWrite"))->click();
    });
    // Triggered from the menu, the command shows the change dialog. The new password is typed
    // twice and written.
    Action("NewParol").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(Action("NewParol").Result(), 0);
    // The new password is found as stored bytes in the device state.
    EXPECT_NE(State().find("password 0 = 38 37 36 35 34 33 32 31\n"), std::string::npos) << State();

    // A macro gives the new password itself: no change dialog. The factory password no longer opens the
    // session, so the main password is asked for.
    modal_.Then([](QWidget* window) {
        TypeText(window->findChild<QLineEdit*>(QStringLiteral("ePassword")), QStringLiteral("87654321"));
        window->findChild<QPushButton*>(QStringLiteral("btEnter"))->click();
    });
    // A macro argument goes straight to the device with no change dialog.
    EXPECT_TRUE(Exec("NewParol", "abc"));
    ASSERT_TRUE(modal_.Done());
    // The stored record always has eight bytes, even for the three-character argument.
    EXPECT_NE(State().find("password 0 = 61 62 63 20 20 20 20 20\n"), std::string::npos) << State();
}

TEST_F(ServiceCommands, SetNetAdrWritesTheArgumentOrTheLoopPosition) {
    StartOnSim();
    EXPECT_TRUE(Exec("SetNetAdr", "7"));
    // The address is written to the record keyed "meter 21 0".
    EXPECT_NE(State().find("meter 21 0 = 07\n"), std::string::npos) << State();
    // Without an argument inside a loop: the loop's position + 1 (the only entry: 1).
    WriteBytes(dir_.File("loop.kzm"), "ForConnection\r\nSetNetAdr\r\nNextConnection\r\n");
    EXPECT_TRUE(form_->RunMacroFile(QString::fromStdString(dir_.File("loop.kzm"))));
    EXPECT_NE(State().find("meter 21 0 = 01\n"), std::string::npos) << State();

    // Not an address: refused before anything is sent.
    for (const char* bad : {"300", "abc", "-1"}) {
        modal_.Box();
        EXPECT_FALSE(Exec("SetNetAdr", bad));
        ASSERT_TRUE(modal_.Done());
        EXPECT_EQ(modal_.boxes.back().text,
                  QStringLiteral("Недопустимый сетевой адрес: '") + QString::fromLatin1(bad) + u'\'');
    }
    EXPECT_NE(State().find("meter 21 0 = 01\n"), std::string::npos) << State();
}

TEST_F(ServiceCommands, SetBaudRateReplacesTheRateAndKeepsTheRestOfTheRecord) {
    // The record is seeded with six bytes; only its first two change with the rate.
    StartOnSim("meter 23 0 = 80 25 01 07 02 01\n");
    EXPECT_TRUE(Exec("SetBaudRate", "19200"));
    EXPECT_NE(State().find("meter 23 0 = 00 4B 01 07 02 01\n"), std::string::npos) << State();
    // Without an argument the record returns to its seeded bytes.
    EXPECT_TRUE(Exec("SetBaudRate"));
    EXPECT_NE(State().find("meter 23 0 = 80 25 01 07 02 01\n"), std::string::npos) << State();

    // 115200 does not fit the record's 16 bits; it would be written as 49664.
    modal_.Box();
    // The rate is refused before anything is written, so the record keeps its bytes.
    EXPECT_FALSE(Exec("SetBaudRate", "115200"));
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Недопустимая скорость обмена: '115200'"));
    EXPECT_NE(State().find("meter 23 0 = 80 25 01 07 02 01\n"), std::string::npos) << State();
}

TEST_F(ServiceCommands, SetBaudRateOnADeviceWithoutTheRecordFails) {
    StartOnSim();
    modal_.Box();
    // The seed has no "meter 23 0" record, and the device's reply text is shown in the box.
    EXPECT_FALSE(Exec("SetBaudRate", "19200"));
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Параметр недоступен"));
}

TEST_F(ServiceCommands, ReadHashFillsTheIdentityWithTextsOfFixedLength) {
    // The user-number record holds two text bytes followed by a zero byte and one more byte.
    StartOnSim("meter 17 0 = " + Hex("Контроллер GSM 1") + "\nmeter 18 0 = " + Hex("0012345678") +
               "\nmeter 22 0 = " + Hex("ab") + " 00 63\n");
    // A known old identity shows that every field was replaced.
    tsk::SetIdentity({"старый", "старый", "старый"});
    EXPECT_TRUE(Exec("ReadHash"));
    const tsk::TIdentity identity = tsk::Identity();
    EXPECT_EQ(identity.deviceType, "Контроллер GSM 1");
    EXPECT_EQ(identity.serialNumber, "0012345678");
    EXPECT_EQ(identity.userNumber, "ab c    ");  // short reply padded, NUL made a blank
    // After the command the simulator's link is no longer held open, so the line was closed.
    EXPECT_FALSE(ProcessHoldsOpen(sim_->linkPath()));
}

// A refresh that fails half-way keeps the identity read before whole: a table header must never get this
// device's type beside no serial number.
TEST_F(ServiceCommands, ReadHashFailsSilentlyAndKeepsTheIdentityReadBefore) {
    // Only the device type record exists here, so reading the serial number fails part way
    // through.
    StartOnSim("meter 17 0 = " + Hex("Контроллер GSM 1") + "\n");
    tsk::SetIdentity({"старый", "старый", "старый"});
    EXPECT_FALSE(Exec("ReadHash"));
    EXPECT_EQ(Action("ReadHash").Result(), -1);
    // The identity set before stays whole: none of the three fields takes the newly read type.
    EXPECT_EQ(tsk::Identity(), (tsk::TIdentity{"старый", "старый", "старый"}));
}

// Panel 2 names the device last identified and, once a read went through, when that was.
TEST_F(ServiceCommands, Panel2ShowsTheDeviceIdentifiedAndTheTimeOfTheLastGoodRead) {
    StartOnSim("meter 17 0 = " + Hex("Контроллер GSM 1") + "\nmeter 18 0 = " + Hex("0012345678") +
               "\nmeter 22 0 = " + Hex("ab") + "\n");
    auto* page = static_cast<TestPage*>(form_->CurrentPage());
    // The panel is empty before any device has been identified.
    EXPECT_EQ(Panel(2), QString());
    EXPECT_TRUE(Exec("ReadHash"));
    const QString device = QStringLiteral("Контроллер GSM 1 №0012345678");
    EXPECT_EQ(Panel(2), device);

    // A failed read must not change the panel, nor add a time to it.
    page->onRead = [] { throw tsk::TError("Нет связи с электросчетчиком"); };
    modal_.Box();
    EXPECT_FALSE(Exec("Read"));
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(Panel(2), device);

    page->onRead = {};
    // The shown time has whole seconds only, so the lower bound is taken 999 ms earlier.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    EXPECT_TRUE(Exec("Read"));
    const QDateTime after = QDateTime::currentDateTime();
    // After a good read the panel holds the device and the time, split at ", ".
    const QStringList parts = Panel(2).split(QStringLiteral(", "));
    ASSERT_EQ(parts.size(), 2) << Panel(2).toStdString();
    EXPECT_EQ(parts[0], device);
    EXPECT_TRUE(QTime::fromString(parts[1], QStringLiteral("hh:mm:ss")).isValid()) << parts[1].toStdString();
    // The tooltip has the date too.
    const QStringList tip = form_->StatusPanel(2)->toolTip().split(u'\n');
    ASSERT_EQ(tip.size(), 2);
    EXPECT_EQ(tip[0], QStringLiteral("Прибор: Контроллер GSM 1, зав. номер 0012345678"));
    ASSERT_TRUE(tip[1].startsWith(QStringLiteral("Последнее чтение: ")));
    // mid(18) skips the 18 characters of the "Последнее чтение: " prefix.
    QDateTime shown = QDateTime::fromString(tip[1].mid(18), QStringLiteral("dd-MM-yy hh:mm:ss"));
    shown = shown.addYears(100);  // two-digit years are read as 19xx
    EXPECT_TRUE(shown >= before && shown <= after) << tip[1].toStdString();
    EXPECT_TRUE(tip[1].endsWith(parts[1]));
}

TEST_F(ServiceCommands, StatisticsBoxShowsTheCountersAndResetsThemOnYes) {
    StartOnSim("meter 17 0 = " + Hex("Контроллер GSM 1") + "\n");
    Exec("ReadHash");
    // The identity read went through the exchange, so the counters start above zero.
    ASSERT_GT(device_.Statistics().transactions, 0u);
    auto* label = Child<QLabel>("lbConnect");

    QMouseEvent plain(QEvent::MouseButtonPress, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // A right click without Ctrl opens no box; no box is expected yet.
    QApplication::sendEvent(label, &plain);  // without Ctrl: nothing
    // The two Ctrl+right clicks get their boxes answered in order: No first, then Yes.
    modal_.Box(QMessageBox::No).Box(QMessageBox::Yes);
    QTest::mouseClick(label, Qt::RightButton, Qt::ControlModifier);
    // After No the counters are kept.
    EXPECT_GT(device_.Statistics().transactions, 0u);
    QTest::mouseClick(label, Qt::RightButton, Qt::ControlModifier);
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 2u);
    EXPECT_EQ(modal_.boxes[0].title, QStringLiteral("Cтатистика обмена"));
    EXPECT_EQ(modal_.boxes[0].title.at(0), QChar(u'C'));  // Latin, as it always was
    EXPECT_EQ(modal_.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(modal_.boxes[0].text.contains(QStringLiteral("Общее количество транзакций:")));
    EXPECT_TRUE(modal_.boxes[0].text.contains(QStringLiteral("Обнулить счетчики ?")));
    // After Yes the counters are zero.
    EXPECT_EQ(device_.Statistics().transactions, 0u);
}

TEST(ExchangeStatisticsText, FiguresAndRatios) {
    tsk::ExchangeStatistics none;
    const QString empty = ExchangeStatisticsText(none);
    // With every counter at zero, the ratios print as 0.00.
    EXPECT_TRUE(empty.startsWith(QStringLiteral("\n\nОбщее количество транзакций:\t0\n")));
    EXPECT_TRUE(empty.contains(QStringLiteral("\n% транзакций с ошибками:\t\t0.00\n")));
    EXPECT_TRUE(
        empty.endsWith(QStringLiteral("\nСредняя скорость обмена(байт/с):\t0.00\n\nОбнулить счетчики ?")));

    tsk::ExchangeStatistics s;
    s.transactions = 8;
    s.transactionsOk = 5;
    s.transmitErrors = 1;
    s.receiveErrors = 1;
    s.crcErrors = 1;
    s.echoes = 2;
    s.bytesSent = 32400;
    s.bytesReceived = 21600;
    s.startTime = 45000.0;
    s.lastOkTime = 45000.25;  // 21600 s later
    // Three of eight transactions failed: 3 / 8 = 37.50 %. (32400 + 21600) bytes over 21600 s =
    // 2.50 bytes/s. With no fallbacks, their line is absent.
    EXPECT_EQ(ExchangeStatisticsText(s), QStringLiteral("\n\nОбщее количество транзакций:\t8"
                                                        "\nТранзакции без ошибок:\t\t5"
                                                        "\nТранзакции с ошибкой передачи:\t1"
                                                        "\nТранзакции с ошибкой приема:\t1"
                                                        "\nТранзакции с ошибкой CRC:\t\t1"
                                                        "\nТранзакции с эхом:\t\t\t2"
                                                        "\nКоличество переданных байт:\t32400"
                                                        "\nКоличество принятых байт:\t\t21600"
                                                        "\n% транзакций с ошибками:\t\t37.50"
                                                        "\nСредняя скорость обмена(байт/с):\t2.50"
                                                        "\n\nОбнулить счетчики ?"));
    // A connection that fell back from the early reply end says so beside the echoes.
    s.fastEndFallbacks = 1;
    // With a nonzero fallback count, its line appears right after the echoes.
    EXPECT_TRUE(ExchangeStatisticsText(s).contains(
        QStringLiteral("\nТранзакции с эхом:\t\t\t2\nВозвраты к ожиданию паузы после ответа:\t1\n")));
}

}  // namespace
