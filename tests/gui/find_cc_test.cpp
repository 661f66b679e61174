// The search dialog over a simulated bus on a pseudo-terminal, its settings keys, its bad input; the
// connection dialog's "Найти" taking the serial numbers found.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "core/protocol/profile_list.h"
#include "core/settings_path.h"
#include "core/text/ini_file.h"
#include "core/user_interface.h"
#include "gui/connection/config_dlg.h"
#include "gui/connection/edit_profile.h"
#include "gui/protocol/dialogfindcc.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

// Looks a child up by object name and records a non-fatal failure naming it when absent.
template <typename T>
T* Find(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Records every warning and message the core sends as one string, warnings prefixed with the error
// word and messages as title, colon, text, so tests compare whole lists; CheckAbort answers
// cancelWhen, and false when none is set.
class TRecordingUi : public tsk::TUserInterface {
   public:
    bool CheckAbort() override { return cancelWhen && cancelWhen(); }
    void ShowWarning(const std::string& text) override { messages.push_back("Ошибка: " + text); }
    void ShowMessage(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    std::vector<std::string> messages;
    std::function<bool()> cancelWhen;
};

// The settings file is redirected into a temporary folder and the recording interface installed;
// TearDown undoes both so no later test sees them.
class FindCC : public ::testing::Test {
   protected:
    void SetUp() override {
        tsk::SetSettingsFilePath(dir_.File("tsk550.cfg"));
        tsk::SetUserInterface(&ui_);
    }
    void TearDown() override {
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
    }
    // Starts the bus simulator with the given serials and maps COM7 in the [ports] section to the
    // simulator's link, which is where the profile's port 7 leads.
    void StartBus(const std::string& serials) {
        sim_ = std::make_unique<Simulator>(dir_, std::vector<std::string>{"--bus", serials});
        WriteCp1251Lines(dir_.File("tsk550.cfg"), {"[ports]", "COM7=" + sim_->linkPath()});
    }
    // The dialog on the bus, searching below 3456789? (the port's own time-out kept short).
    std::unique_ptr<TFindCC> Dialog() {
        // The callback counts how often the dialog closes the device line.
        auto dialog = std::make_unique<TFindCC>([this] { ++deviceLineClosed_; });
        dialog->SetProfile("RS485[0,0,????????,0](7,,,,,50)");
        // As the bad-input case shows, a short low bound is padded with zeros and a short high
        // bound with nines, so 3456789 on both sides covers 34567890 to 34567899.
        Find<QLineEdit>(dialog.get(), "eLoSN")->setText(QStringLiteral("3456789"));
        Find<QLineEdit>(dialog.get(), "eHiSN")->setText(QStringLiteral("3456789"));
        Find<QSpinBox>(dialog.get(), "seCntNode")->setValue(2);
        return dialog;
    }

    TTempFolder dir_;
    TRecordingUi ui_;
    std::unique_ptr<Simulator> sim_;
    int deviceLineClosed_ = 0;
};

TEST_F(FindCC, FindsTheDevicesOnTheBus) {
    StartBus("34567891,55555555,34567890");
    auto dialog = Dialog();
    dialog->SearchClick();
    // Both in-range serials are found, in ascending order rather than the order given to the bus;
    // 55555555 lies outside the range and is not listed.
    EXPECT_EQ(dialog->Found(), (std::vector<std::string>{"34567890", "34567891"}));
    EXPECT_EQ(Find<QGroupBox>(dialog.get(), "gbFound")->title(), QStringLiteral("Найденные счетчики - 2"));
    auto* progress = Find<QProgressBar>(dialog.get(), "pbSearch");
    // The progress maximum equals the node count of 2 set in Dialog().
    EXPECT_EQ(progress->maximum(), 2);
    EXPECT_EQ(progress->value(), 2);
    EXPECT_EQ(ui_.messages, std::vector<std::string>{"Поиск счетчиков: Поиск завершен"});
    // The search closes the device line exactly once.
    EXPECT_EQ(deviceLineClosed_, 1);

    // "Сохранить" writes the list the connection dialog's "Загрузить" reads back.
    const QString file = QString::fromStdString(dir_.File("found.snlst"));
    dialog->SaveList(file);
    // One serial per line, each ending in CR LF.
    EXPECT_EQ(ReadBytes(dir_.File("found.snlst")), "34567890\r\n34567891\r\n");
    TConfigDlg connection;
    EXPECT_TRUE(connection.LoadSerialList(file));
    EXPECT_EQ(connection.SerialChoices(), (QStringList{"34567890", "34567891"}));
    // A damaged list is told, and the choices stay.
    WriteBytes(dir_.File("bad.snlst"), "34567890\r\n3456 7890\r\n");
    // The second line holds a space, so loading fails, the warning starts with the file path and
    // the line number, and the earlier choices are kept.
    EXPECT_FALSE(connection.LoadSerialList(QString::fromStdString(dir_.File("bad.snlst"))));
    EXPECT_EQ(connection.SerialChoices(), (QStringList{"34567890", "34567891"}));
    EXPECT_EQ(ui_.messages.back().find("Ошибка: " + dir_.File("bad.snlst") + ", строка 2"), 0u)
        << ui_.messages.back();
}

TEST_F(FindCC, CancelEndsTheSearchNormallyKeepingWhatWasFound) {
    StartBus("34567891,34567890");
    auto dialog = Dialog();
    // The cancel button, pressed once the first device is in the list.
    ui_.cancelWhen = [&dialog] { return dialog->Found().size() == 1; };
    dialog->SearchClick();
    EXPECT_EQ(dialog->Found(), std::vector<std::string>{"34567890"});
    EXPECT_EQ(ui_.messages, std::vector<std::string>{"Поиск счетчиков: Поиск завершен"});
}

TEST_F(FindCC, ALineThatCannotBeOpenedIsToldAndTheListStays) {
    // The [ports] section maps nothing, so the profile's port 9 cannot be opened; the message
    // starts with the busy-port text and may go on after the newline, and the find button is
    // enabled again.
    WriteCp1251Lines(dir_.File("tsk550.cfg"), {"[ports]"});
    auto dialog = Dialog();
    dialog->SetProfile("RS485[0,0,????????,0](9)");
    dialog->SearchClick();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].rfind("Поиск счетчиков: COM-порт занят. Перед поиском счетчиков закройте "
                                    "соединение.\n",
                                    0),
              0u)
        << ui_.messages[0];
    EXPECT_TRUE(Find<QPushButton>(dialog.get(), "btFind")->isEnabled());
}

// Each case expects exactly one warning, and the line is never closed, so parameters are checked
// before anything is opened.
TEST_F(FindCC, BadParametersAreToldBeforeAnythingIsOpened) {
    auto dialog = Dialog();
    const std::vector<std::tuple<QString, QString, int, std::string>> cases = {
        {"12ab", "", 300, "Начальный S/N может содержать только цифры и заглавные латинские буквы: \"12ab\""},
        {"5", "4", 300, "Начальный S/N 50000000 больше конечного 49999999 в позиции 1"},
        {"", "", 0, "Таймаут для поиска должен быть больше нуля (до 5000 мс)"},
    };
    for (const auto& [low, high, timeout, message] : cases) {
        ui_.messages.clear();
        Find<QLineEdit>(dialog.get(), "eLoSN")->setText(low);
        Find<QLineEdit>(dialog.get(), "eHiSN")->setText(high);
        Find<QSpinBox>(dialog.get(), "seTmOut")->setValue(timeout);
        dialog->SearchClick();
        EXPECT_EQ(ui_.messages, std::vector<std::string>{"Ошибка: " + message});
    }
    EXPECT_EQ(deviceLineClosed_, 0);
}

TEST_F(FindCC, ParametersComeFromAndGoBackToTheSettingsFile) {
    WriteCp1251Lines(dir_.File("tsk550.cfg"),
                     {"[config]", "FindCC_LoSN=12", "FindCC_HiSN=12", "FindCC_CntNode=3",
                      "FindCC_TmOut=99999", "[common]", "cur_connection=1"});
    {
        TFindCC dialog(nullptr);
        EXPECT_EQ(Find<QLineEdit>(&dialog, "eLoSN")->text(), QStringLiteral("12"));
        EXPECT_EQ(Find<QSpinBox>(&dialog, "seCntNode")->value(), 3);
        // The stored 99999 is shown as 5000, the field's upper end.
        EXPECT_EQ(Find<QSpinBox>(&dialog, "seTmOut")->value(), 5000);
        Find<QLineEdit>(&dialog, "eHiSN")->setText(QStringLiteral("129"));
        Find<QSpinBox>(&dialog, "seTmOut")->setValue(400);
        // Exit writes the fields back to [config]; the [common] entry beside them is left as it
        // was.
        Find<QPushButton>(&dialog, "btExit")->click();
    }
    const tsk::TIniFile ini(dir_.File("tsk550.cfg"));
    EXPECT_EQ(ini.ReadString("config", "FindCC_HiSN", ""), "129");
    EXPECT_EQ(ini.ReadInteger("config", "FindCC_TmOut", 0), 400);
    EXPECT_EQ(ini.ReadInteger("common", "cur_connection", 0), 1);
}

TEST_F(FindCC, ConnectionDialogTakesTheSerialNumbersFound) {
    std::string searched;
    const auto search = [&](const std::string& profile) {
        searched = profile;
        return std::vector<std::string>{"11111111", "22222222"};
    };
    // Presses the connection dialog's find button, picks the second serial found and accepts,
    // returning the dialog's result.
    const auto findAndChoose = [&](TConfigDlg& d) {
        Find<QPushButton>(&d, "SNFind")->click();
        EXPECT_EQ(d.SerialChoices(), (QStringList{"11111111", "22222222"}));
        Find<QComboBox>(&d, "SNEdit")->setCurrentIndex(1);
        Find<QPushButton>(&d, "OKBtn")->click();
        return d.result();
    };
    // Without sn_save.cfg the list is not kept.
    EXPECT_EQ(EditProfile(nullptr, QString(), "Шина=RS485[0,0,1???????,0](7)", findAndChoose, search),
              "Шина=RS485[0,0,22222222,0](7)");
    EXPECT_EQ(searched, "Шина=RS485[0,0,1???????,0](7)");
    EXPECT_FALSE(FileExists(tsk::SerialSaveFilePath()));
    // With it, the file holds the last search's list.
    WriteCp1251Lines(tsk::SerialSaveFilePath(), {"99999999"});
    EditProfile(nullptr, QString(), "Шина=RS485[0,0,1???????,0](7)", findAndChoose, search);
    // The file's earlier content is replaced by the last search's list, not added to.
    EXPECT_EQ(ReadCp1251Lines(tsk::SerialSaveFilePath()), (std::vector<std::string>{"11111111", "22222222"}));
}

}  // namespace
