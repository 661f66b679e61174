// The connection dialog: each profile kind opens on its editor and comes back unchanged; edits compose
// the profile line; bad input is told while the dialog is open; the window's Add and Edit run it.
#include "gui/connection/config_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "core/protocol/profile_list.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "gui/connection/edit_profile.h"
#include "gui_test_util.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

template <typename T>
T* Find(QWidget* window, const char* name) {
    // A missing child is reported by name and null is returned.
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The selected editor's control of that name.
template <typename T>
T* OnTab(TConfigDlg& dialog, const char* name) {
    // Controls with the same name exist on several tabs, so the search is limited to the page now
    // shown.
    return Find<T>(Find<QTabWidget>(&dialog, "pcFaces")->currentWidget(), name);
}

void SelectTab(TConfigDlg& dialog, const QString& caption) {
    auto* tabs = Find<QTabWidget>(&dialog, "pcFaces");
    // When several tabs share the caption, the last one wins; when none matches, the ASSERT fails
    // the test.
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
    }
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), caption);
}

class TRecordingUi : public tsk::TUserInterface {
   public:
    // Warnings are only recorded, so nothing blocks the test waiting for a user.
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    std::vector<std::string> warnings;
};

class ConfigDlg : public ::testing::Test {
   protected:
    void SetUp() override {
        // Two ports present: COM3 and COM7 (any existing file stands for the device).
        WriteBytes(dir_.File("dev3"), "");
        WriteBytes(dir_.File("dev7"), "");
        WriteCp1251Lines(dir_.File("tsk550.cfg"),
                         {"[ports]", "COM3=" + dir_.File("dev3"), "COM7=" + dir_.File("dev7")});
        tsk::SetSettingsFilePath(dir_.File("tsk550.cfg"));
        // Installed after the settings path, and both are undone in TearDown so other tests see
        // neither.
        tsk::SetUserInterface(&ui_);
    }
    void TearDown() override {
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
    }
    // Opens the dialog on profile, lets edit work on it, then presses "Ввод"; the line the dialog returns.
    std::string Edit(const std::string& profile, const std::function<void(TConfigDlg&)>& edit = {}) {
        return EditProfile(
            nullptr, QStringLiteral("Редактирование текущего подключения"), profile, [&](TConfigDlg& dialog) {
                // The tab is read before edit runs, so shownTab_ is the editor the profile opened
                // on, not one a test selected later.
                shownTab_ = Find<QTabWidget>(&dialog, "pcFaces")
                                ->tabText(Find<QTabWidget>(&dialog, "pcFaces")->currentIndex());
                if (edit) edit(dialog);
                Find<QPushButton>(&dialog, "OKBtn")->click();
                // The dialog's result is passed back to EditProfile; when it is not Accepted the
                // returned line is empty.
                return dialog.result();
            });
    }

    TTempFolder dir_;
    TRecordingUi ui_;
    QString shownTab_;
};

TEST_F(ConfigDlg, EveryProfileKindOpensOnItsEditorAndComesBackUnchanged) {
    const std::vector<std::pair<std::string, QString>> cases = {
        {"Счетчик=Opto(3)", QStringLiteral("Опто")},
        {"Оптопорт=Opto[0,0,1234????,0](7,,,,,500,20)", QStringLiteral("Опто")},
        {"RS232(7,19200,even,hard,2,1000,30,1)", QStringLiteral("RS232")},
        {"Щит 3=RS485[5,2,,1](3,19200)", QStringLiteral("RS485")},
        {"ПЛК=PLCModem[1,3,,0](3,1200,,,,3000)", QStringLiteral("PLCМодем")},
        {"Сеть=XPort[7,0,,0](10.0.0.5,4001,3000,0,10000,200,25)", QStringLiteral("TCP/IP")},
        // No editor for these: type and parameters stay, the common part still edits.
        {"Шина=MBUS[3,0,,0](3)", QStringLiteral("MBUS")},
        {"Петля=CL(7,2400)", QStringLiteral("CL")},
        {"Дозвон=Модем[1,0,,0](P1234567,3)", QStringLiteral("Модем")},
        {"Модем(T02,7,X3,60,20,19200,0)", QStringLiteral("Модем")},
        {"CLOU_1=CLOU(33,19200,even,,,500)", QStringLiteral("CLOU")},
        // A port that is not present keeps its number.
        {"Нет порта=RS232(12)", QStringLiteral("RS232")},
    };
    // Opening and pressing OK with no edits must reproduce every line exactly, including empty
    // fields, and must raise no warning.
    for (const auto& [line, tab] : cases) {
        EXPECT_EQ(Edit(line), line);
        EXPECT_EQ(shownTab_, tab) << line;
    }
    EXPECT_TRUE(ui_.warnings.empty());
}

TEST_F(ConfigDlg, EditorsComposeTheirChangedFields) {
    // RS232: every serial control.
    EXPECT_EQ(Edit("Щит=RS232(3)",
                   [](TConfigDlg& d) {
                       OnTab<QComboBox>(d, "cbNumPort")->setCurrentText(QStringLiteral("COM7"));
                       OnTab<QComboBox>(d, "cbBaudrate")->setEditText(QStringLiteral("38400"));
                       OnTab<QComboBox>(d, "cbParity")->setCurrentIndex(1);
                       OnTab<QComboBox>(d, "cbNumStop")->setCurrentIndex(1);
                       OnTab<QComboBox>(d, "cbHandshake")->setCurrentIndex(3);
                       OnTab<QLineEdit>(d, "eTimeout")->setText(QStringLiteral("700"));
                       OnTab<QLineEdit>(d, "eTimeInterval")->setText(QStringLiteral("15"));
                       OnTab<QCheckBox>(d, "cbEchoPresent")->setChecked(true);
                   }),
              "Щит=RS232(7,38400,odd,togle,2,700,15,1)");
    // Opto: the line settings are fixed, the port and the times are not.
    EXPECT_EQ(Edit("Счетчик=Opto(3)",
                   [](TConfigDlg& d) {
                       EXPECT_FALSE(OnTab<QComboBox>(d, "cbBaudrate")->isEnabled());
                       EXPECT_TRUE(OnTab<QCheckBox>(d, "cbEchoPresent")->isHidden());
                       OnTab<QLineEdit>(d, "eTimeout")->setText(QStringLiteral("900"));
                   }),
              "Счетчик=Opto(3,,,,,900)");
    // Another tab than the profile's: that editor's defaults, the port first in the list.
    EXPECT_EQ(Edit("Счетчик=Opto(7)",
                   [](TConfigDlg& d) {
                       SelectTab(d, QStringLiteral("RS485"));
                       EXPECT_EQ(OnTab<QComboBox>(d, "cbBaudrate")->currentText(), QStringLiteral("9600"));
                       OnTab<QComboBox>(d, "cbNumPort")->setCurrentText(QStringLiteral("COM3"));
                   }),
              "Счетчик=RS485(3)");
    // TCP: all seven fields, even the defaults.
    EXPECT_EQ(Edit("Сеть=Opto(3)",
                   [](TConfigDlg& d) {
                       SelectTab(d, QStringLiteral("TCP/IP"));
                       OnTab<QLineEdit>(d, "eIPAddress")->setText(QStringLiteral("10.1.2.3"));
                       OnTab<QLineEdit>(d, "ePreWriteDelay")->setText(QString());
                   }),
              "Сеть=XPort(10.1.2.3,10001,5000,0,10000,200,)");
    // The common part: address, repeats, extended protocol, serial mask padded to 8 characters.
    EXPECT_EQ(Edit("Счетчик=Opto(3)",
                   [](TConfigDlg& d) {
                       Find<QLineEdit>(&d, "eNameConnect")->setText(QStringLiteral("Новый"));
                       Find<QLineEdit>(&d, "eNetAdr")->setText(QStringLiteral("5"));
                       Find<QCheckBox>(&d, "cbProtocol")->setChecked(true);
                   }),
              "Новый=Opto[5,0,,1](3)");
    EXPECT_EQ(Edit("Opto(3)",
                   [](TConfigDlg& d) {
                       EXPECT_FALSE(Find<QComboBox>(&d, "SNEdit")->isEnabled());
                       Find<QCheckBox>(&d, "SNCheck")->click();
                       EXPECT_TRUE(Find<QComboBox>(&d, "SNEdit")->isEnabled());
                       Find<QComboBox>(&d, "SNEdit")->setEditText(QStringLiteral("1234"));
                       Find<QLineEdit>(&d, "eNumAttempts")->setText(QStringLiteral("3"));
                   }),
              "Opto[0,3,1234????,0](3)");
    // Clearing the only non-default flag brings the bracket back to the defaults, so it is
    // dropped.
    EXPECT_EQ(
        Edit("Opto[0,0,,1](3)", [](TConfigDlg& d) { Find<QCheckBox>(&d, "cbProtocol")->setChecked(false); }),
        "Opto(3)");
    // The modem: the dial type is a letter before the number.
    EXPECT_EQ(Edit("Дозвон=Модем(P1234567,3)",
                   [](TConfigDlg& d) {
                       EXPECT_EQ(OnTab<QLineEdit>(d, "edTelNumber")->text(), QStringLiteral("1234567"));
                       OnTab<QComboBox>(d, "cbTypeDial")->setCurrentIndex(1);
                       OnTab<QLineEdit>(d, "edWaitConnect")->setText(QStringLiteral("45"));
                   }),
              "Дозвон=Модем(T1234567,3,,45)");
    // useRLSD unchecked becomes a 0 in the seventh field, with the fields between kept empty.
    EXPECT_EQ(Edit("Дозвон=Opto(3)",
                   [](TConfigDlg& d) {
                       SelectTab(d, QStringLiteral("Модем"));
                       OnTab<QComboBox>(d, "cbNumPort")->setCurrentText(QStringLiteral("COM7"));
                       OnTab<QLineEdit>(d, "edTelNumber")->setText(QStringLiteral("5551234"));
                       OnTab<QCheckBox>(d, "useRLSD")->setChecked(false);
                   }),
              "Дозвон=Модем(P5551234,7,,,,,0)");
    // The bench: the seat is free text; no flow control, no byte interval.
    EXPECT_EQ(Edit("CLOU_1=CLOU(3)",
                   [](TConfigDlg& d) {
                       EXPECT_TRUE(OnTab<QComboBox>(d, "cbHandshake")->isHidden());
                       EXPECT_TRUE(OnTab<QLineEdit>(d, "eTimeInterval")->isHidden());
                       EXPECT_FALSE(OnTab<QLineEdit>(d, "eTimeout")->isHidden());
                       OnTab<QComboBox>(d, "cbNumPort")->setEditText(QStringLiteral("COM40"));
                   }),
              "CLOU_1=CLOU(40)");
    // The kept type's common part.
    EXPECT_EQ(Edit("Шина=MBUS(3)", [](TConfigDlg& d) { Find<QLineEdit>(&d, "eNetAdr")->setText("9"); }),
              "Шина=MBUS[9,0,,0](3)");
}

TEST_F(ConfigDlg, NumberFieldsFallBackToZero) {
    // Empty text and 300 both turn into "0". Up at 255 stays at 255 and down gives 254, so the
    // field holds 0 to 255.
    Edit("Opto[7](3)", [](TConfigDlg& d) {
        auto* address = Find<QLineEdit>(&d, "eNetAdr");
        EXPECT_EQ(address->text(), QStringLiteral("7"));
        address->setText(QString());
        EXPECT_EQ(address->text(), QStringLiteral("0"));
        address->setText(QStringLiteral("300"));
        EXPECT_EQ(address->text(), QStringLiteral("0"));
        address->setText(QStringLiteral("255"));
        Find<QAbstractButton>(&d, "eNetAdrUp")->click();
        EXPECT_EQ(address->text(), QStringLiteral("255"));
        Find<QAbstractButton>(&d, "eNetAdrDown")->click();
        EXPECT_EQ(address->text(), QStringLiteral("254"));
    });
}

TEST_F(ConfigDlg, BadFieldsAreToldWhileTheDialogStaysOpen) {
    struct Case {
        std::function<void(TConfigDlg&)> edit;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {[](TConfigDlg& d) { OnTab<QComboBox>(d, "cbBaudrate")->setEditText(QStringLiteral("96O0")); },
         "Скорость обмена: '96O0' не является целым числом"},
        {[](TConfigDlg& d) {
             Find<QCheckBox>(&d, "SNCheck")->click();
             Find<QComboBox>(&d, "SNEdit")->setEditText(QString());
         },
         "Маска S/N не задана: введите заводской номер из 8 символов (?-любой символ)"},
        {[](TConfigDlg& d) {
             Find<QCheckBox>(&d, "SNCheck")->click();
             Find<QComboBox>(&d, "SNEdit")->setEditText(QStringLiteral("12ab"));
         },
         "Маска S/N может содержать только цифры, заглавные латинские буквы и знак '?': \"12ab\""},
        {[](TConfigDlg& d) { Find<QLineEdit>(&d, "eNameConnect")->setText(QStringLiteral("a=b")); },
         "Название подключения не может содержать знак '='"},
    };
    // Warnings are cleared per case, so each case must produce exactly its own warning.
    for (const auto& c : cases) {
        ui_.warnings.clear();
        bool stayedOpen = false;
        const std::string line = EditProfile(nullptr, QString(), "Щит=RS232(3)", [&](TConfigDlg& d) {
            c.edit(d);
            Find<QPushButton>(&d, "OKBtn")->click();
            // OK with bad input does not accept: the dialog stays open, and the returned line is
            // empty.
            stayedOpen = d.result() != QDialog::Accepted;
            return d.result();
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(line, "");
        EXPECT_EQ(ui_.warnings, std::vector<std::string>{c.warning});
    }
}

TEST_F(ConfigDlg, AProfileThatDoesNotParseOpensWithTheDefaults) {
    // The parameters "(3,abc)" do not parse, yet the name and the address are still taken from the
    // line and the rest starts from defaults. The result writes the full bracket.
    EXPECT_EQ(Edit("Щит=RS485[4](3,abc)",
                   [](TConfigDlg& d) {
                       EXPECT_EQ(Find<QLineEdit>(&d, "eNameConnect")->text(), QStringLiteral("Щит"));
                       EXPECT_EQ(Find<QLineEdit>(&d, "eNetAdr")->text(), QStringLiteral("4"));
                       SelectTab(d, QStringLiteral("RS485"));
                       OnTab<QComboBox>(d, "cbNumPort")->setCurrentText(QStringLiteral("COM3"));
                   }),
              "Щит=RS485[4,0,,0](3)");
    // A line with no '=' has no name, so none is written in front of the type.
    EXPECT_EQ(Edit("мусор",
                   [](TConfigDlg& d) {
                       SelectTab(d, QStringLiteral("RS232"));
                       OnTab<QComboBox>(d, "cbNumPort")->setCurrentText(QStringLiteral("COM7"));
                   }),
              "RS232(7)");
}

TEST_F(ConfigDlg, SerialChoicesComeFromTheLastSearchList) {
    const std::string list = tsk::SerialSaveFilePath();
    WriteCp1251Lines(list, {"12345678", "87654321"});
    // The choices come from the saved search list in file order, and the mask box opens on the
    // profile's own mask.
    Edit("Opto[0,0,12345678,0](3)", [](TConfigDlg& d) {
        EXPECT_EQ(d.SerialChoices(), (QStringList{"12345678", "87654321"}));
        EXPECT_EQ(Find<QComboBox>(&d, "SNEdit")->currentText(), QStringLiteral("12345678"));
    });
    // A damaged list is told, left as it is, and the dialog opens without choices.
    const std::string damaged = "12345678\r\nне номер\r\n";
    WriteBytes(list, damaged);
    EXPECT_EQ(Edit("Opto(3)", [](TConfigDlg& d) { EXPECT_TRUE(d.SerialChoices().isEmpty()); }), "Opto(3)");
    ASSERT_EQ(ui_.warnings.size(), 1u);
    // The warning names the bad line, the file is left byte for byte as it was, and the profile
    // comes back unchanged.
    EXPECT_NE(ui_.warnings[0].find("строка 2"), std::string::npos);
    EXPECT_EQ(ReadBytes(list), damaged);
}

TEST_F(ConfigDlg, CancelReturnsNothing) {
    // Cancel returns an empty line rather than the profile.
    EXPECT_EQ(EditProfile(nullptr, QString(), "Opto(3)",
                          [](TConfigDlg& d) {
                              Find<QPushButton>(&d, "CancelBtn")->click();
                              return d.result();
                          }),
              "");
}

class ConfigDlgInWindow : public MainFormTest {};

TEST_F(ConfigDlgInWindow, AddAndEditThroughTheDialog) {
    // One existing profile; Add builds on the current one's type and parameters under a new
    // default name.
    WriteProfiles({"Щит=RS485[5](3,19200)"});
    Start();
    modal_.Then([](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Добавление нового подключения"));
        auto* name = Find<QLineEdit>(window, "eNameConnect");
        EXPECT_EQ(name->text(), QStringLiteral("Подключение_1"));
        Find<QLineEdit>(window, "eNetAdr")->setText(QStringLiteral("6"));
        Find<QPushButton>(window, "OKBtn")->click();
    });
    Action("AddConnection").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    // The new profile is written first in the file and becomes the current one.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              (std::vector<std::string>{"Подключение_1=RS485[6,0,,0](3,19200)", "Щит=RS485[5](3,19200)"}));
    EXPECT_EQ(form_->CurrentProfile(), "Подключение_1=RS485[6,0,,0](3,19200)");

    modal_.Then([](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Редактирование текущего подключения"));
        Find<QLineEdit>(window, "eNameConnect")->setText(QStringLiteral("Ввод 2"));
        Find<QPushButton>(window, "OKBtn")->click();
    });
    Action("EditConnection").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    // Edit renames the current profile in place; the other profile stays as written.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              (std::vector<std::string>{"Ввод 2=RS485[6,0,,0](3,19200)", "Щит=RS485[5](3,19200)"}));
    EXPECT_EQ(form_->NetAddress(), 6);
}

// "Найти" in the window: the search dialog over a simulated bus, its list kept for the next time.
TEST_F(ConfigDlgInWindow, FindRunsTheSearchDialogWhoseListStays) {
    // The bus answers for two serial numbers, and both match the profile's mask "3456789?".
    Simulator sim(dir_, {"--bus", "34567891,34567890"});
    WriteSettings({"[ports]", "COM7=" + sim.linkPath()});
    WriteProfiles({"Шина=RS485[0,0,3456789?,0](7,,,,,50)"});
    Start();
    // Scripted in order: the editor opens the search, the search runs over the range and closes,
    // the "Поиск завершен" box is answered, and the editor picks the second serial found and
    // presses OK.
    modal_.Then([](QWidget* window) { Find<QPushButton>(window, "SNFind")->click(); })
        .Then([](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Поиск счетчиков"));
            Find<QLineEdit>(window, "eLoSN")->setText(QStringLiteral("3456789"));
            Find<QLineEdit>(window, "eHiSN")->setText(QStringLiteral("3456789"));
            Find<QSpinBox>(window, "seCntNode")->setValue(2);
            Find<QPushButton>(window, "btFind")->click();
            Find<QPushButton>(window, "btExit")->click();
        })
        .Box()
        .Then([](QWidget* window) {
            auto* mask = Find<QComboBox>(window, "SNEdit");
            ASSERT_EQ(mask->count(), 2);
            // Index 1 is 34567891, which the saved profile shows.
            mask->setCurrentIndex(1);
            Find<QPushButton>(window, "OKBtn")->click();
        });
    Action("EditConnection").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].text, QStringLiteral("Поиск завершен"));
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              std::vector<std::string>{"Шина=RS485[0,0,34567891,0](7,,,,,50)"});

    // On the next search the list is already filled with the two serials from before; Cancel
    // leaves the profile as saved.
    modal_.Then([](QWidget* window) { Find<QPushButton>(window, "SNFind")->click(); })
        .Then([](QWidget* window) {
            EXPECT_EQ(Find<QListWidget>(window, "lbFound")->count(), 2);
            Find<QPushButton>(window, "btExit")->click();
        })
        .Then([](QWidget* window) { Find<QPushButton>(window, "CancelBtn")->click(); });
    Action("EditConnection").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
}

}  // namespace
