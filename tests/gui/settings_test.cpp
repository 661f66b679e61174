// The settings file: window placement and the selected connection written and read back, and files the
// program must not destroy.
#include <sys/stat.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include "core/text/ini_file.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

using Settings = MainFormTest;

TEST_F(Settings, WindowPlacementRoundTrip) {
    // State=1 with explicit bounds gives exactly those bounds. The bounds set before close are the
    // ones written back.
    WriteSettings({"[MainForm]", "State=1", "Left=40", "Top=30", "Width=900", "Height=640"});
    Start();
    EXPECT_EQ(form_->geometry(), QRect(40, 30, 900, 640));
    form_->setGeometry(60, 50, 850, 620);
    form_->close();
    const tsk::TIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadInteger("MainForm", "State", 0), 1);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Left", 0), 60);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Top", 0), 50);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Width", 0), 850);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Height", 0), 620);
}

// Bounds stored on another monitor or scaling: the window comes back where it can be taken hold of.
TEST_F(Settings, AWindowStoredOffTheScreensComesBackOnOne) {
    // The available geometry leaves out the areas the platform reserves, such as panels.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored points are far beyond the screen, far negative, near the right edge, mostly left
    // of it, near the bottom and above the top.
    const QPoint cases[] = {{5000, 3000}, {-30000, -30000},           {screen.right() - 100, 30},
                            {-780, 30},   {40, screen.bottom() - 40}, {40, -200}};
    for (const QPoint& stored : cases) {
        SCOPED_TRACE(std::to_string(stored.x()) + "," + std::to_string(stored.y()));
        WriteSettings({"[MainForm]", "State=1", "Left=" + std::to_string(stored.x()),
                       "Top=" + std::to_string(stored.y()), "Width=800", "Height=600"});
        Start();
        const QRect shown = form_->geometry();
        // Wherever the window was stored, its top-left corner must come back on the screen.
        EXPECT_TRUE(screen.contains(shown.topLeft())) << shown.x() << "," << shown.y();
        const QRect visible = shown.intersected(screen);
        // The platform's frame may take a pixel or two.
        EXPECT_GE(visible.width(), std::min(screen.width(), shown.width()) - 4);
        EXPECT_GE(visible.height(), std::min(screen.height(), shown.height()) - 4);
        form_->close();
        // The form is destroyed so that the next Start builds a new one from the next stored
        // bounds.
        form_.reset();
    }
}

TEST_F(Settings, ClosingMaximisedStoresTheStateAndTheRestoredBounds) {
    // State=3 opens the window maximised.
    WriteSettings({"[MainForm]", "State=3", "Left=20", "Top=10", "Width=820", "Height=610"});
    Start();
    EXPECT_TRUE(form_->isMaximized());
    form_->close();
    const tsk::TIniFile ini(SettingsPath());
    // Closing while maximised keeps state 3 and the restored bounds that were read, not the
    // maximised size.
    EXPECT_EQ(ini.ReadInteger("MainForm", "State", 0), 3);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Left", 0), 20);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Top", 0), 10);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Width", 0), 820);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Height", 0), 610);
}

TEST_F(Settings, MissingFileGivesTheDesignBoundsAndIsWrittenOnClose) {
    Start();
    // With no file the window takes 800 by 600, and nothing is written until close.
    EXPECT_EQ(form_->size(), QSize(800, 600));
    EXPECT_FALSE(FileExists(SettingsPath()));  // nothing is written before there is something to keep
    form_->close();
    const tsk::TIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadInteger("MainForm", "Width", 0), 800);
    EXPECT_EQ(ini.ReadInteger("MainForm", "State", 0), 1);
    const TBenchSettings& bench = form_->BenchSettings();
    // Without a file the bench settings take their default ports, and the address is not empty.
    EXPECT_EQ(bench.first.serverPort, 10003);
    EXPECT_EQ(bench.first.bindPort, 20000);
    EXPECT_EQ(bench.second.bindPort, 30000);
    EXPECT_FALSE(bench.first.address.empty());
}

TEST_F(Settings, SelectedConnectionIsRememberedAndRestored) {
    WriteProfiles({"Б=Opto[2]", "А=Opto[1]", "В=Opto[3]"});
    WriteSettings({"[common]", "cur_connection=2", "clou_title=Стенд", "[clou]", "server_port=12000"});
    Start();
    // The stored index counts in the sorted list А, Б, В, not in the file's order, so 2 picks В.
    EXPECT_EQ(form_->CurrentProfile(), "В=Opto[3]");
    EXPECT_EQ(form_->BenchSettings().first.serverPort, 12000);
    form_->SelectConnection(0);
    const tsk::TIniFile ini(SettingsPath());
    // The selection is written at once, without waiting for close, and the other keys of the
    // section are kept.
    EXPECT_EQ(ini.ReadInteger("common", "cur_connection", -1), 0);
    EXPECT_EQ(ini.ReadString("common", "clou_title", ""), "Стенд");  // other keys stay
    form_.reset();
    Start();
    EXPECT_EQ(form_->CurrentProfile(), "А=Opto[1]");
}

TEST_F(Settings, StoredSelectionBeyondTheListSelectsNothing) {
    WriteProfiles({"А=Opto[1]", "Б=Opto[2]"});
    WriteSettings({"[common]", "cur_connection=5"});
    Start();
    // Index 5 is beyond the two entries. Nothing is selected, the combo box shows nothing and the
    // net address is 0.
    EXPECT_EQ(form_->CurrentConnection(), -1);
    EXPECT_EQ(Child<QComboBox>("cbConnection")->currentIndex(), -1);
    EXPECT_EQ(form_->NetAddress(), 0);
}

TEST_F(Settings, TextGarbageIsKeptAndDefaultsAreUsed) {
    WriteSettings({"это не ini", "[MainForm", "Width=широкий"});
    const std::string before = ReadBytes(SettingsPath());
    Start();
    EXPECT_EQ(form_->size(), QSize(800, 600));
    form_->close();
    const std::string after = ReadBytes(SettingsPath());
    // The garbage bytes stay as they were at the start of the file, and the defaults are written
    // after them.
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(tsk::TIniFile(SettingsPath()).ReadInteger("MainForm", "Height", 0), 600);
}

TEST_F(Settings, UnreadableFileIsReportedOnceAndNeverRewritten) {
    // The length is given explicitly so that the embedded zero bytes stay in the string.
    const std::string binary("\x01\x00\x02garbage\x00", 11);
    WriteBytes(SettingsPath(), binary);
    modal_.Box();
    Start();
    // The unreadable file gets exactly one error box, which names the settings path.
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.at(0).title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(modal_.boxes.at(0).text.contains(QString::fromStdString(SettingsPath())))
        << modal_.boxes.at(0).text.toStdString();
    form_->SelectConnection(0);
    form_->close();
    // Neither a new selection nor closing the window rewrites the file.
    EXPECT_EQ(ReadBytes(SettingsPath()), binary);
}

TEST_F(Settings, ReadOnlyFileIsLeftAlone) {
    WriteProfiles({"А=Opto[1]", "Б=Opto[2]"});
    WriteSettings({"[common]", "cur_connection=1"});
    // The file is made read-only: its selection is still read, but nothing may be written to it.
    chmod(SettingsPath().c_str(), 0444);
    const std::string before = ReadBytes(SettingsPath());
    Start();
    EXPECT_EQ(form_->CurrentConnection(), 1);
    form_->SelectConnection(0);
    form_->close();
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
}

}  // namespace
