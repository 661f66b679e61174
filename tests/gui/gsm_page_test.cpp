// The GSM page on screen: what each editor takes and the message for a number its field cannot hold, the
// SMTP port and TCP server rules, recipients and the selection grid, the test dialog's indicators, and the
// modem monitor against the simulator: it shows the transmission, stops on "Ввод", and a line that drops
// under it ends it with a message and the form as it was.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <set>
#include <string>

#include "core/connection/com_variants.h"
#include "core/controller_pages/gsm_limits.h"
#include "core/error.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "gui/controller_pages/frame_gsm_modul.h"
#include "gui/controller_pages/gsm_selection_grid.h"
#include "gui/controller_pages/gsm_settings_editor.h"
#include "gui/controller_pages/testgsm_form.h"
#include "gui/common/action_list.h"
#include "gui/shell/qt_user_interface.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

// Shows a GSM page over its own action list and device at a fixed size and installs the Qt user
// interface, so that message boxes the page raises reach modal_. Members are built in declaration
// order: page_ comes last so that actions_ and device_ already exist when it takes them by
// reference, and it is destroyed first.
class GsmPage : public ::testing::Test {
   protected:
    GsmPage() : actions_(&owner_) {
        // Triggering the "Special" action runs the page's Special, which the monitor tests reach
        // through editor commands.
        actions_.SetHandler(QStringLiteral("Special"), [this](TAction&) { page_.Special(); });
        tsk::SetUserInterface(&ui_);
        page_.resize(1100, 860);
        page_.show();
        // The window must be exposed before clicks at computed cell positions can land.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page_));
    }
    // Undoes the globals set in the constructor and in Connect, so a later test starts without
    // them; any window that modal_ had to close unbidden fails the test.
    ~GsmPage() override {
        device_.Disconnect();
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
        EXPECT_TRUE(modal_.unexpected.empty())
            << "unexpected window: " << modal_.unexpected.front().toStdString();
    }

    TGsmSettingsEditor& Editor() { return page_.Editor(); }
    template <typename Control>
    Control* Find(const QString& path) {
        // A path is a caption, or "group/caption" where two controls share a caption; a missing
        // control or one of another type fails the expectation and gives null.
        auto* control = qobject_cast<Control*>(Editor().Control(path));
        EXPECT_NE(control, nullptr) << path.toStdString();
        return control;
    }
    // The block that the edits write into as soon as they change.
    const tsk::TGsmModuleBlock& Block() { return page_.Settings().modules[0]; }
    // Replaces an edit's text as the user does: select all, type.
    static void Retype(QLineEdit* edit, const QString& text) {
        // Focus and a full selection make the typed text replace the old text rather than being
        // inserted into it.
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, text);
    }
    void Connect(const std::vector<std::string>& simArgs = {}) {
        // The settings file maps port number 7 to the simulator's link, and the port specification
        // opened here begins with the same 7.
        sim_ = std::make_unique<Simulator>(dir_, simArgs);
        tsk::SetSettingsFilePath(e2e::WriteSettings(dir_, 7, sim_->linkPath()));
        device_.Connection().AdoptPort(std::make_unique<tsk::TRS232>("7,19200,,,,300"));
        device_.Connection().Port().Open();
        device_.Connection().SetNetAddress(5);
        // A reply the loaded test machine delays past the byte interval is asked for again.
        device_.Connection().SetRepeats(2);
    }

    TTempFolder dir_;
    ModalScript modal_;
    // Parent object for the action list.
    QWidget owner_;
    TActionList actions_;
    tsk::TDevice device_;
    TQtUserInterface ui_;
    // Stays null unless Connect runs.
    std::unique_ptr<Simulator> sim_;
    TFrameSetGSM page_{actions_, device_};
};

// For each listed edit, checks the length limit, the text shown at start and a non-empty
// placeholder; text fields hold 80 characters, passwords 79 and most numeric fields 5.
TEST_F(GsmPage, StartsWithTheEditorsInitialValuesAndItsLimits) {
    EXPECT_TRUE(page_.Supports(kPageRead));
    EXPECT_TRUE(page_.Supports(kPageWrite));
    EXPECT_FALSE(page_.Supports(kPageAuto));
    EXPECT_EQ(page_.ShortName(), "GSM");
    struct Case {
        const char* path;
        int maxLength;
        const char* text;
    };
    const Case cases[] = {
        {"Точка доступа", 80, ""},
        {"Точка доступа (APN)/Пароль", 79, ""},
        {"Сервер SMTP/Пароль", 79, ""},
        {"E-Mail отправителя", 80, ""},
        {"Режимы работы/Порт", 5, "0"},
        {"Максимум TCP-клиентов", 2, "1"},
        {"Таймаут отсутствия обмена, c", 5, "60"},
        {"Таймаут проверки SMS, c", 5, "60"},
        {"Таймаут перезапуска модема, c", 5, "1800"},
        {"Таймаут повтора по ошибке, c", 5, "300"},
        {"Таймаут синхронизации, ч", 5, "24"},
        {"Корректировать часы, если разница во времени больше", 5, "1"},
        {"с  и меньше", 5, "60"},
        {"Сет.адр.", 3, ""},
        {"Физ.адр.", 5, ""},
        {"Порт NTP", 5, "123"},
        {"UTC", 5, "+3"},
    };
    for (const Case& c : cases) {
        auto* edit = Find<QLineEdit>(QString::fromUtf8(c.path));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->maxLength(), c.maxLength) << c.path;
        EXPECT_EQ(edit->text().toStdString(), c.text) << c.path;
        // The limit shows while the edit is empty.
        EXPECT_FALSE(edit->placeholderText().isEmpty()) << c.path;
    }
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Точка доступа (APN)/Пароль"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("Технология радиодоступа"))->currentText(), "2G");
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("Безопасное соединение"))->currentText(), "нет");
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("Сервер SMTP/Порт"))->currentText(), "25");
    // No profile is enabled at start, and the grid takes input only for an enabled one.
    EXPECT_FALSE(Editor().Grid()->isEnabled());
    EXPECT_EQ(Editor().RecipientSelector()->count(), 4);
    // Whatever the default NTP server is, the edit and the block agree.
    EXPECT_EQ(Block().ntpServer, Find<QLineEdit>(QStringLiteral("Сервер NTP"))->text().toStdString());
}

TEST_F(GsmPage, EditsTakeWhatTheModuleTakes) {
    // An APN is a network name: Cyrillic does not get in.
    auto* apn = Find<QLineEdit>(QStringLiteral("Точка доступа"));
    Retype(apn, QStringLiteral("интернет"));
    // The whole Cyrillic text is refused, so the edit stays empty rather than keeping a part of
    // it.
    EXPECT_EQ(apn->text(), "");
    Retype(apn, QStringLiteral("internet.beeline.ru"));
    EXPECT_EQ(Block().apn, "internet.beeline.ru");
    // A text field holds 80 characters; the rest of what is typed is dropped.
    auto* server = Find<QLineEdit>(QStringLiteral("Сервер SMTP/Сервер"));
    Retype(server, QString(90, QLatin1Char('s')));
    // Of the 90 characters typed, the block keeps the first 80.
    EXPECT_EQ(Block().smtpServer, std::string(80, 's'));
    auto* sender = Find<QLineEdit>(QStringLiteral("Имя отправителя"));
    Retype(sender, QStringLiteral("Счётчик №17"));
    EXPECT_EQ(Block().senderName, "Счётчик №17");
    // The TCP-server port takes digits only, and the box follows it.
    auto* tcpPort = Find<QLineEdit>(QStringLiteral("Режимы работы/Порт"));
    Retype(tcpPort, QStringLiteral("8a0б0"));
    // Letters of either alphabet are dropped: "8a0б0" keeps 8, 0, 0.
    EXPECT_EQ(tcpPort->text(), "800");
    EXPECT_EQ(Block().tcpServerPort, 800);
    // A non-zero port keeps the box checked; unchecking stores 0, and checking again gives 10001
    // rather than the 800 typed before.
    EXPECT_TRUE(Find<QCheckBox>(QStringLiteral("Режим TCP-сервера"))->isChecked());
    Find<QCheckBox>(QStringLiteral("Режим TCP-сервера"))->click();
    EXPECT_EQ(Block().tcpServerPort, 0);
    EXPECT_EQ(tcpPort->text(), "0");
    Find<QCheckBox>(QStringLiteral("Режим TCP-сервера"))->click();
    EXPECT_EQ(Block().tcpServerPort, 10001);
    // Other numeric edits take any text and fall back.
    Retype(Find<QLineEdit>(QStringLiteral("Таймаут проверки SMS, c")), QStringLiteral("abc"));
    // The fallback stored is 10, not the 60 that the edit showed at start.
    EXPECT_EQ(tsk::At(Block().timeouts, tsk::TGsmTimeout::SmsCheck), 10);
    Retype(Find<QLineEdit>(QStringLiteral("UTC")), QStringLiteral("-2"));
    EXPECT_EQ(Block().utcOffset, -2);
    // The secure mode sets the SMTP port; a port that is not one falls back to the mode's.
    auto* secure = Find<QComboBox>(QStringLiteral("Безопасное соединение"));
    auto* smtpPort = Find<QComboBox>(QStringLiteral("Сервер SMTP/Порт"));
    // Mode index 1 gives port 465 and index 2 gives 587; 70000 is out of range and snaps back to
    // 587, while 2525 is kept as typed.
    secure->setCurrentIndex(1);
    EXPECT_EQ(Block().smtpPort, 465);
    EXPECT_EQ(smtpPort->currentText(), "465");
    secure->setCurrentIndex(2);
    EXPECT_EQ(smtpPort->currentText(), "587");
    smtpPort->setEditText(QStringLiteral("70000"));
    EXPECT_EQ(Block().smtpPort, 587);
    EXPECT_EQ(smtpPort->currentText(), "587");
    smtpPort->setEditText(QStringLiteral("2525"));
    EXPECT_EQ(Block().smtpPort, 2525);
    // Passwords are masked unless asked.
    Find<QCheckBox>(QStringLiteral("Показать текст паролей"))->click();
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Сервер SMTP/Пароль"))->echoMode(), QLineEdit::Normal);
}

// For each value, the page shows one "Ошибка" box with the allowed range, the edit goes back to
// its previous text and the settings stay as they were before the typing.
TEST_F(GsmPage, ANumberItsFieldCannotHoldIsToldAndNotStored) {
    struct Case {
        const char* path;
        const char* typed;
        const char* message;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"Таймаут повтора по ошибке, c", "70000",
         "Значение «Таймаут повтора по ошибке, c» должно быть в диапазоне 0...65535", "300"},
        {"Порт NTP", "99999", "Значение «Порт NTP» должно быть в диапазоне 0...65535", "123"},
        {"UTC", "+30", "Значение «UTC» должно быть в диапазоне -12...14", "+3"},
        {"Сет.адр.", "300", "Значение «Сет.адр.» должно быть в диапазоне 0...255", "0"},
    };
    // The protocol addresses are there once a controller that has them was read.
    EXPECT_FALSE(Find<QLineEdit>(QStringLiteral("Сет.адр."))->isEnabled());
    page_.Page().Settings().hasProtocolAddresses = true;
    // Setting the flag alone is not enough: the editor is asked to show the addresses, which
    // enables "Сет.адр.".
    Editor().ShowProtocolAddresses();
    for (const Case& c : cases) {
        auto* edit = Find<QLineEdit>(QString::fromUtf8(c.path));
        ASSERT_TRUE(edit);
        // Compared after the box, this snapshot shows that the rejected value left nothing behind
        // in the settings.
        const tsk::TGsmSettings before = page_.Settings();
        Retype(edit, QString::fromUtf8(c.typed));
        // The box is queued before Return because the page shows it modally and would block the
        // test otherwise.
        modal_.Box();
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(modal_.Done());
        ASSERT_FALSE(modal_.boxes.empty());
        EXPECT_EQ(modal_.boxes.back().title, "Ошибка");
        EXPECT_EQ(modal_.boxes.back().text.toStdString(), c.message);
        EXPECT_EQ(edit->text().toStdString(), c.shownAfter) << c.path;
        EXPECT_TRUE(page_.Settings() == before) << c.path;
    }
}

// On "Профиль 2", which is recipients[2], the address is typed into the edit that "Изменить"
// shows; Return stores it and brings back the selector.
TEST_F(GsmPage, RecipientsProfilesAndTheGridMarks) {
    TGsmSelectionGrid& grid = *Editor().Grid();
    ASSERT_TRUE(Editor().SelectTabByName(QStringLiteral("Профиль 2")));
    Editor().ClickControl(QStringLiteral("Изменить"));
    EXPECT_FALSE(Editor().RecipientSelector()->isVisible());
    TypeText(Editor().RecipientEdit(), QStringLiteral("meter@energo.ru"));
    QTest::keyClick(Editor().RecipientEdit(), Qt::Key_Return);
    EXPECT_TRUE(Editor().RecipientSelector()->isVisible());
    EXPECT_EQ(Editor().RecipientSelector()->currentText(), "meter@energo.ru");
    EXPECT_EQ(page_.Settings().recipients[2].address, "meter@energo.ru");

    // The grid works only for an enabled profile; "Напряжение" per hour is bit 0x01 of word 3.
    EXPECT_FALSE(grid.isEnabled());
    // Enabling the profile sets kProfileEnabled in word 0 of its flags and enables the grid.
    Find<QCheckBox>(QStringLiteral("Разрешение профиля"))->click();
    EXPECT_TRUE(page_.Settings().recipients[2].flags.Has(0, tsk::kProfileEnabled));
    ASSERT_TRUE(grid.isEnabled());
    const int voltageRow = 11;  // the title row, then the meter table
    ASSERT_EQ(grid.item(voltageRow, 0)->text(), "Напряжение");
    // Column 4 is the per-hour column for the voltage row; the expected record has only word 3 bit
    // 0x01 set.
    const int hour = 4;
    grid.scrollToItem(grid.item(voltageRow, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(voltageRow, hour)).center());
    tsk::TGsmRecord expected;
    expected.SetWord(3, 0x01);
    EXPECT_EQ(page_.Settings().recipients[2].meterSelection, expected);
    // MarkImage gives 1 for this set mark and 2 once the profile is disabled.
    EXPECT_EQ(grid.MarkImage(voltageRow, hour), 1);
    // A header, the caption column and a cell without a mark change nothing.
    for (const auto& [row, column] :
         {std::pair{10, hour}, std::pair{voltageRow, 0}, std::pair{voltageRow, 1}}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(row, column)).center());
    }
    EXPECT_EQ(page_.Settings().recipients[2].meterSelection, expected);
    // A disabled profile shows its marks greyed and takes no clicks.
    Find<QCheckBox>(QStringLiteral("Разрешение профиля"))->click();
    EXPECT_EQ(grid.MarkImage(voltageRow, hour), 2);

    // The controller tab shows the controller record of the same profile.
    ASSERT_TRUE(Editor().SelectTabByName(QStringLiteral("Контроллер")));
    // The controller record uses 11 rows, so row 9 still exists in it.
    EXPECT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(grid.MarkImage(voltageRow - 2, 1), 0);

    // Clearing recipient 0 keeps the module's mode flags; clearing another does not touch them.
    Find<QCheckBox>(QStringLiteral("Обработка входящих SMS"))->click();
    Find<QCheckBox>(QStringLiteral("Маршрутизация на основной интерфейс"))->click();
    ASSERT_TRUE(Editor().SelectTabByName(QStringLiteral("Профиль 0")));
    Find<QCheckBox>(QStringLiteral("Разрешение профиля"))->click();
    Editor().ClickControl(QStringLiteral("Очистить"));
    EXPECT_EQ(page_.Settings().recipients[0].flags.Word(0), tsk::kProfileIncomingSms | tsk::kProfileRouting);
    ASSERT_TRUE(Editor().SelectTabByName(QStringLiteral("Профиль 2")));
    Editor().ClickControl(QStringLiteral("Очистить"));
    EXPECT_EQ(page_.Settings().recipients[2], tsk::TGsmRecipient{});
    EXPECT_EQ(page_.Settings().recipients[0].flags.Word(0), tsk::kProfileIncomingSms | tsk::kProfileRouting);
}

// Commands are "caption" to click or "caption=value" to set; each failure throws a TError whose
// text is checked exactly, and the range message is the same one the dialog shows.
TEST_F(GsmPage, MacroCommandsNameWhatTheyCannotDo) {
    struct Case {
        const char* command;
        const char* error;
    };
    const Case cases[] = {
        {"Нет такой", "Кнопка 'Нет такой' не найдена"},
        {"Пароль=x", "Кнопка 'Пароль' не найдена"},  // two of them: the group must be named
        {"Точка доступа=интернет", "Неправильное значение для 'Точка доступа': интернет"},
        {"Порт NTP=70000", "Значение «Порт NTP» должно быть в диапазоне 0...65535"},
        {"Безопасное соединение=TLS", "Неправильное значение для 'Безопасное соединение': TLS"},
    };
    for (const Case& c : cases) {
        std::string error = "no error";
        try {
            Editor().ClickControl(QString::fromUtf8(c.command));
        } catch (const tsk::TError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.command;
    }
    std::string error;
    try {
        // 81 characters are one more than the field holds, so the command fails and the block's
        // server stays empty.
        Editor().ClickControl(QStringLiteral("Сервер SMTP/Сервер=") + QString(81, QLatin1Char('a')));
    } catch (const tsk::TError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Текст для 'Сервер SMTP/Сервер' длиннее 80 символов");
    EXPECT_EQ(Block().smtpServer, "");
    // The failed "Порт NTP=70000" earlier left the edit at its initial 123.
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Порт NTP"))->text(), "123");
}

TEST_F(GsmPage, TestDialogIndicatorsAndInformationRow) {
    TTestGSMForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The status panel stays hidden until the first indicators arrive.
    EXPECT_FALSE(form.StatusPanel()->isVisible());
    // The untouched indicator's background, used as the unlit colour below.
    const QColor face = form.Indicator(QStringLiteral("NTP"))->palette().color(QPalette::Window);
    const auto color = [&](const char* name) {
        return form.Indicator(QString::fromLatin1(name))->palette().color(QPalette::Window);
    };
    // With flags 0x0083, TCP is lit green, SEND is cyan and reads "TEST", and CSD keeps the unlit
    // colour; with 0x0301, CSD and SEND are lit green and SEND reads "SEND SMS".
    form.ShowIndicators(tsk::IndicatorsOf(tsk::TModemStatusFlags{0x0083}));
    EXPECT_TRUE(form.StatusPanel()->isVisible());
    EXPECT_TRUE(form.RestartButton()->isVisible());
    EXPECT_EQ(color("TCP").green(), 230);
    EXPECT_EQ(color("TCP").red(), 0);
    EXPECT_EQ(color("CSD"), face);
    EXPECT_EQ(color("SEND"), QColor(0, 255, 255));
    EXPECT_EQ(form.Indicator(QStringLiteral("SEND"))->text(), "TEST");
    form.ShowIndicators(tsk::IndicatorsOf(tsk::TModemStatusFlags{0x0301}));
    EXPECT_EQ(color("CSD").green(), 230);
    EXPECT_EQ(color("SEND").green(), 230);
    EXPECT_EQ(form.Indicator(QStringLiteral("SEND"))->text(), "SEND SMS");

    const int height = form.height();
    EXPECT_FALSE(form.InfoSelector()->isEnabled());
    form.InfoButton()->click();
    // The information row adds 35 pixels and enables its selector; a second click takes the height
    // back and disables the row.
    EXPECT_EQ(form.height(), height + 35);
    EXPECT_TRUE(form.InfoSelector()->isEnabled());
    EXPECT_TRUE(form.InfoRequested());
    form.ShowInfo(QStringLiteral("865067012345678"));
    form.InfoSelector()->setCurrentIndex(2);  // another item empties the text until the next cycle
    EXPECT_EQ(form.InfoText()->text(), "");
    form.InfoButton()->click();
    EXPECT_EQ(form.height(), height);
    EXPECT_FALSE(form.InfoText()->isEnabled());

    // The Enter button only raises the request flag, which starts out false.
    EXPECT_FALSE(form.CloseRequested());
    form.EnterButton()->click();
    EXPECT_TRUE(form.CloseRequested());
}

// The monitor runs inside the button's Special; a timer watches the dialog it shows and acts on it.
class MonitorWatch {
   public:
    // Every 10 ms while the page's test form exists, records the second column of the two
    // transmission rows and the SEND caption, then calls act; after act returns true the watch
    // records and acts no more.
    explicit MonitorWatch(TFrameSetGSM& page, std::function<bool(TTestGSMForm&)> act)
        : page_(page), act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            TTestGSMForm* form = page_.TestForm();
            if (!form || done_) return;
            const QString test = form->Field(QStringLiteral("Тестовая передача:"), 1)->text();
            if (!test.isEmpty()) tests.insert(test.toStdString());
            const QString step = form->Field(QStringLiteral("Текущая передача:"), 1)->text();
            if (!step.isEmpty()) steps.insert(step.toStdString());
            sends.insert(form->Indicator(QStringLiteral("SEND"))->text().toStdString());
            if (act_(*form)) done_ = true;
        });
        timer_.start(10);
    }
    // Sets keep each value once however many polls saw it, so the tests check membership and the
    // count of distinct steps.
    std::set<std::string> tests, steps, sends;

   private:
    TFrameSetGSM& page_;
    std::function<bool(TTestGSMForm&)> act_;
    QTimer timer_;
    bool done_ = false;
};

// The page is read first; the click returns only after the monitor has ended, at which point one
// Special is pending and the form is gone.
TEST_F(GsmPage, MonitorShowsTheTestTransmissionAndStopsOnEnter) {
    Connect();
    page_.ReadPage();
    MonitorWatch watch(page_, [](TTestGSMForm& form) {
        // Keeps polling until the first column of the test row reads "0080", then presses Enter.
        if (form.Field(QStringLiteral("Тестовая передача:"), 0)->text() != "0080") return false;
        form.EnterButton()->click();
        return true;
    });
    Editor().ClickControl(QStringLiteral("Тестовая передача"));
    EXPECT_EQ(page_.PendingSpecial(), 1);
    EXPECT_EQ(page_.TestForm(), nullptr);
    EXPECT_TRUE(watch.tests.count("Успешно выполнено")) << watch.tests.size();
    EXPECT_TRUE(watch.sends.count("TEST SMS"));
    EXPECT_GE(watch.steps.size(), 2u);
}

// When the first current-transmission code appears, the simulator stops; a long wait is allowed
// for the single error box, and afterwards two Specials are pending, the form is gone, and both
// the APN edit and the settings equal what was read.
TEST_F(GsmPage, ALineThatDropsUnderTheMonitorEndsItWithAMessageAndKeepsTheForm) {
    Connect();
    page_.ReadPage();
    const QString apn = Find<QLineEdit>(QStringLiteral("Точка доступа"))->text();
    ASSERT_FALSE(apn.isEmpty());
    const tsk::TGsmSettings read = page_.Settings();
    MonitorWatch watch(page_, [this](TTestGSMForm& form) {
        if (form.Field(QStringLiteral("Текущая передача:"), 0)->text().isEmpty()) return false;
        sim_->Stop();
        return true;
    });
    modal_.Box();
    Editor().ClickControl(QStringLiteral("Синхронизировать сейчас"));
    ASSERT_TRUE(modal_.Done(30000));
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, "Ошибка");
    EXPECT_FALSE(modal_.boxes[0].text.isEmpty());
    EXPECT_EQ(page_.PendingSpecial(), 2);
    EXPECT_EQ(page_.TestForm(), nullptr);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Точка доступа"))->text(), apn);
    EXPECT_TRUE(page_.Settings() == read);
}

}  // namespace
