// The connection box and connection.cfg: order, selection, the address field that rewrites the current
// profile, adding, editing, deleting, and files that must survive.
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "core/text/ini_file.h"
#include "gui/shell/net_address_edit.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

using Connections = MainFormTest;

// Returns the item texts in box order, so a whole list can be compared at once.
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Types into the address field as a person does, key by key, over what the field holds.
void TypeAddress(TNetAddressEdit* edit, const QString& keys) {
    // Focus plus select-all make the first typed key replace the field's whole text, as when a
    // person selects it and types over it.
    edit->setFocus();
    edit->findChild<QLineEdit*>()->selectAll();
    for (const QChar c : keys) {
        if (c == u'\b') {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            // Keys other than backspace go through toLatin1, so only Latin-1 characters can be
            // sent, as in each call in this file.
            QTest::keyClick(edit, c.toLatin1());
        }
    }
}

TEST_F(Connections, BoxShowsNamesSortedAlphabeticallyIgnoringCase) {
    // Names are sorted without regard to case, Latin before Cyrillic and Ё between б and щ; a line
    // with no name is shown as its whole definition, Opto(2).
    WriteProfiles({"щит 3=RS485[5,2,,1](3,19200)", "Абонент=RS232[12](7,9600)", "база=Opto", "Opto(2)",
                   "Ёлка=Opto[9]"});
    WriteSettings({"[common]", "cur_connection=1"});
    Start();
    EXPECT_EQ(Items(Child<QComboBox>("cbConnection")),
              (QStringList{QStringLiteral("Opto(2)"), QStringLiteral("Абонент"), QStringLiteral("база"),
                           QStringLiteral("Ёлка"), QStringLiteral("щит 3")}));
    // cur_connection counts in the sorted list, so 1 is Абонент, and its [12] becomes the net
    // address.
    EXPECT_EQ(form_->CurrentProfile(), "Абонент=RS232[12](7,9600)");
    EXPECT_EQ(form_->NetAddress(), 12);
    EXPECT_TRUE(Action("DeleteConnection").Enabled());
}

TEST_F(Connections, UserSelectionIsStoredAndShowsTheProfileAddress) {
    WriteProfiles({"А=Opto[7]", "Б=RS485[5,2,,1](3,19200)"});
    Start();
    auto* box = Child<QComboBox>("cbConnection");
    box->setFocus();
    // Down moves from entry 0 to entry 1; the change is stored as cur_connection, and the address
    // field takes 5 from Б's brackets.
    QTest::keyClick(box, Qt::Key_Down);  // a selection by the user, as with the mouse
    EXPECT_EQ(form_->CurrentProfile(), "Б=RS485[5,2,,1](3,19200)");
    EXPECT_EQ(Child<QLineEdit>("qt_spinbox_lineedit")->text(), QStringLiteral("5"));
    EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("common", "cur_connection", -1), 1);
}

TEST_F(Connections, MissingFileGivesOneOptoEntryAndWritesNothing) {
    // With no connection.cfg, a single Opto(1) entry exists in memory only; with one entry, the
    // delete action is off.
    Start();
    EXPECT_EQ(Items(Child<QComboBox>("cbConnection")), QStringList{QStringLiteral("Opto(1)")});
    EXPECT_EQ(form_->CurrentConnection(), 0);
    EXPECT_FALSE(Action("DeleteConnection").Enabled());
    EXPECT_FALSE(FileExists(ProfilesPath()));
}

// The stored selection points past a list that has shrunk since: nothing is selected, nothing is
// rewritten, and a read says what is missing instead of trying some connection.
TEST_F(Connections, AStoredSelectionThatNoLongerExistsSelectsNothingAndAReadSaysSo) {
    WriteProfiles({"Один=Opto[3]", "Два=Opto[7]"});
    WriteSettings({"[common]", "cur_connection=5"});
    const std::string profiles = ReadBytes(ProfilesPath());
    Start();
    // Index 5 is past the two entries, so nothing is selected and the current index is -1.
    EXPECT_EQ(form_->CurrentConnection(), -1);
    AddPage({kPageRead});
    modal_.Box();
    // Read reports the missing selection with an empty connection name, and neither file is
    // written.
    EXPECT_FALSE(form_->Actions().ExecuteByName(QStringLiteral("Read"), {}));
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).text,
              QStringLiteral("Ошибка создания соединения '': подключение не выбрано"));
    EXPECT_EQ(ReadBytes(ProfilesPath()), profiles);
    EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("common", "cur_connection", -1), 5);
}

TEST_F(Connections, AddressFieldRewritesTheCurrentProfileLine) {
    // Unsorted on disk: any rewrite would show.
    WriteProfiles({"Щит=RS485[5,2,,1](3,19200)", "Абонент=Opto"});
    WriteSettings({"[common]", "cur_connection=1"});
    const std::string before = ReadBytes(ProfilesPath());
    Start();
    auto* edit = Child<TNetAddressEdit>("eNetAdr");
    ASSERT_EQ(form_->CurrentProfile(), "Щит=RS485[5,2,,1](3,19200)");

    // Typing the address the entry already has leaves the file byte for byte as it was, unsorted.
    TypeAddress(edit, QStringLiteral("5"));  // the address it already has
    EXPECT_EQ(ReadBytes(ProfilesPath()), before);

    TypeAddress(edit, QStringLiteral("17"));
    // A real change rewrites the file, which now comes out sorted with Абонент first.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              (std::vector<std::string>{"Абонент=Opto", "Щит=RS485[17,2,,1](3,19200)"}));
    EXPECT_EQ(form_->CurrentProfile(), "Щит=RS485[17,2,,1](3,19200)");

    // Letters never get in; 300 is no address and turns into 0.
    TypeAddress(edit, QStringLiteral("x3a00"));
    // x and a are refused, leaving 300, which is above 255 and becomes 0 both in the field and in
    // the profile.
    EXPECT_EQ(Child<QLineEdit>("qt_spinbox_lineedit")->text(), QStringLiteral("0"));
    EXPECT_EQ(form_->CurrentProfile(), "Щит=RS485[0,2,,1](3,19200)");

    // The arrows step the address and store it too.
    QTest::keyClick(edit, Qt::Key_Up);
    // Up from 0 gives 1, which is written at once.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()).at(1), "Щит=RS485[1,2,,1](3,19200)");

    // Emptying the field is address 0.
    TypeAddress(edit, QStringLiteral("\b"));
    EXPECT_EQ(Child<QLineEdit>("qt_spinbox_lineedit")->text(), QStringLiteral("0"));
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()).at(1), "Щит=RS485[0,2,,1](3,19200)");
}

TEST_F(Connections, ProfileWithoutAddressPartGetsOne) {
    WriteProfiles({"Оптопорт=Opto(2)"});
    Start();
    TypeAddress(Child<TNetAddressEdit>("eNetAdr"), QStringLiteral("9"));
    // The address part goes after the type name and ahead of the round brackets, so Opto(2)
    // becomes Opto[9](2).
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()), (std::vector<std::string>{"Оптопорт=Opto[9](2)"}));
}

TEST_F(Connections, BadLinesAreReportedOnceAndKeptWhenTheFileIsRewritten) {
    WriteProfiles({"А=Opto[1]", "плохая строка", "Б=RS232(0)", "В=Opto[3]"});
    modal_.Box();
    Start();
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 1u);
    const QString text = modal_.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("строка 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("строка 3"))) << text.toStdString();
    EXPECT_EQ(Items(Child<QComboBox>("cbConnection")),
              (QStringList{QStringLiteral("А"), QStringLiteral("В")}));

    TypeAddress(Child<TNetAddressEdit>("eNetAdr"), QStringLiteral("4"));
    // On rewrite, the good lines come first, sorted and with the new address; the rejected lines
    // follow unchanged in their file order.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              (std::vector<std::string>{"А=Opto[4]", "В=Opto[3]", "плохая строка", "Б=RS232(0)"}));
}

TEST_F(Connections, ReadOnlyFileIsNotReplacedAndTheReasonIsToldOnce) {
    WriteProfiles({"А=Opto[1]"});
    // Read-only permission makes the rewrite fail; the new address still applies for this session.
    chmod(ProfilesPath().c_str(), 0444);
    const std::string before = ReadBytes(ProfilesPath());
    Start();
    modal_.Box();
    TypeAddress(Child<TNetAddressEdit>("eNetAdr"), QStringLiteral("23"));
    ASSERT_TRUE(modal_.Done());
    EXPECT_TRUE(modal_.boxes.at(0).text.contains(QStringLiteral("только для чтения")));
    EXPECT_EQ(ReadBytes(ProfilesPath()), before);
    EXPECT_EQ(form_->CurrentProfile(), "А=Opto[23]");  // in force for this session
}

TEST_F(Connections, UnreadableFileStartsWithOptoAndIsNeverOverwritten) {
    const std::string binary("А=Opto\0\0\x01", 9);
    WriteBytes(ProfilesPath(), binary);
    modal_.Box();
    // The file holds zero bytes, so it is not taken as a profile list: Start reports it in a box
    // and falls back to Opto(1).
    Start();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(form_->CurrentProfile(), "Opto(1)");
    modal_.Box();
    TypeAddress(Child<TNetAddressEdit>("eNetAdr"), QStringLiteral("8"));
    ASSERT_TRUE(modal_.Done());
    // boxes keeps every box since the script began, so the save refusal is the second one; the
    // file keeps its original bytes.
    EXPECT_TRUE(modal_.boxes.at(1).text.startsWith(QStringLiteral("Список подключений не сохранен")));
    EXPECT_EQ(ReadBytes(ProfilesPath()), binary);
}

TEST_F(Connections, DeleteAsksThenRemovesSelectsTheFirstAndSaves) {
    WriteProfiles({"А=Opto[1]", "Б=Opto[2]"});
    WriteSettings({"[common]", "cur_connection=1"});
    Start();
    modal_.Box(QMessageBox::Cancel);
    Action("DeleteConnection").Action()->trigger();
    // Cancel on the question leaves both entries, and the question names the current entry, Б.
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Удаление подключения"));
    EXPECT_EQ(modal_.boxes.at(0).text, QStringLiteral("Вы уверены что хотите удалить соединение: 'Б'"));
    EXPECT_EQ(form_->Connections().Count(), 2);

    modal_.Box(QMessageBox::Ok);
    Action("DeleteConnection").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    // OK removes Б; the first entry becomes current with address 1, cur_connection is stored as 0,
    // and with one entry left delete is off.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()), std::vector<std::string>{"А=Opto[1]"});
    EXPECT_EQ(form_->CurrentProfile(), "А=Opto[1]");
    EXPECT_EQ(form_->NetAddress(), 1);
    EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("common", "cur_connection", -1), 0);
    EXPECT_FALSE(Action("DeleteConnection").Enabled());
}

TEST_F(Connections, AddAndEditRunTheSettingsDialog) {
    WriteProfiles({"А=Opto[1]"});
    Start();
    EXPECT_TRUE(Action("AddConnection").Enabled());
    EXPECT_TRUE(Action("EditConnection").Enabled());
}

TEST_F(Connections, AddProposesTheFirstFreeNameWithTheCurrentDefinition) {
    WriteProfiles({"Подключение_1=Opto", "Подключение_3=Opto", "Щит=RS485[5](3,19200)"});
    WriteSettings({"[common]", "cur_connection=2"});
    Start();
    std::vector<std::pair<QString, std::string>> offered;
    std::string answer;
    // The hook receives the dialog title and the proposed line and returns the user's answer; the
    // empty answer here stands for a cancelled dialog.
    form_->SetProfileDialog([&](const QString& title, const std::string& profile) {
        offered.emplace_back(title, profile);
        return answer;
    });
    Action("AddConnection").Action()->trigger();  // cancelled: nothing changes
    EXPECT_EQ(form_->Connections().Count(), 3);
    EXPECT_FALSE(FileExists(ProfilesPath() + ".tmp"));

    answer = "Подключение_2=RS485[6](3,19200)";
    Action("AddConnection").Action()->trigger();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].first, QStringLiteral("Добавление нового подключения"));
    // The first free name is Подключение_2, since _1 and _3 are taken, and the definition is
    // copied from the current entry, Щит at index 2.
    EXPECT_EQ(offered[0].second, "Подключение_2=RS485[5](3,19200)");
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              (std::vector<std::string>{"Подключение_1=Opto", "Подключение_2=RS485[6](3,19200)",
                                        "Подключение_3=Opto", "Щит=RS485[5](3,19200)"}));
    // The new entry is saved in its sorted place and made current at index 1, and its [6] becomes
    // the address.
    EXPECT_EQ(form_->CurrentProfile(), answer);
    EXPECT_EQ(form_->NetAddress(), 6);
    EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("common", "cur_connection", -1), 1);
}

TEST_F(Connections, EditReplacesTheCurrentEntryWhereverItNowSorts) {
    WriteProfiles({"А=Opto[1]", "Б=Opto[2]"});
    Start();
    // The edit dialog is offered the current line; its answer replaces that entry even though the
    // name changes.
    form_->SetProfileDialog([](const QString& title, const std::string& profile) {
        EXPECT_EQ(title, QStringLiteral("Редактирование текущего подключения"));
        EXPECT_EQ(profile, "А=Opto[1]");
        return std::string("Я=RS232[44](7,9600)");
    });
    Action("EditConnection").Action()->trigger();
    // Я sorts after Б, so the edited entry moves to index 1 and the stored selection follows it.
    EXPECT_EQ(ReadCp1251Lines(ProfilesPath()),
              (std::vector<std::string>{"Б=Opto[2]", "Я=RS232[44](7,9600)"}));
    EXPECT_EQ(form_->CurrentProfile(), "Я=RS232[44](7,9600)");
    EXPECT_EQ(form_->NetAddress(), 44);
    EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("common", "cur_connection", -1), 1);
}

}  // namespace
