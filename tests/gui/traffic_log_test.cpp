// The exchange log window over the real exchange engine and the simulator on a pseudo-terminal: the rows
// it decodes, the masked passwords, the saved file, and no trace at all while it is closed.
#include "gui/shell/traffic_log.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <memory>

#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;
using Model = TTrafficLogModel;

namespace {

// What the simulator holds at start: the controller and the meter identify themselves.
constexpr const char* kSeedState =
    "controller 0 0 = 03 00\n"
    "controller 20 0 = 30 35 31 32\n"
    "meter 0 0 = 01 01\n"
    "meter 20 0 = 30 35 31 32\n";

constexpr const char* kFactoryPasswordHex = "32 34 36 38 31 33 35 37";

class TrafficLog : public ::testing::Test {
   protected:
    void TearDown() override {
        log_.reset();
        device_.Disconnect();
        tsk::SetSettingsFilePath("");
        EXPECT_TRUE(modal_.unexpected.empty());
    }

    // The simulator (with its extra options) and the device connected to it through profile (on COM7).
    void Start(const std::string& profile = "RS232[5](7,9600,,,,1000)",
               std::vector<std::string> simArgs = {}) {
        WriteBytes(dir_.File("device.state"), kSeedState);
        simArgs.insert(simArgs.end(), {"--state", dir_.File("device.state")});
        sim_ = std::make_unique<Simulator>(dir_, simArgs);
        tsk::SetSettingsFilePath(e2e::WriteSettings(dir_, 7, sim_->linkPath()));
        device_.Connect(profile);
    }
    TTrafficLog& Show(size_t capacity = kTrafficLogRows) {
        log_ = std::make_unique<TTrafficLog>(device_, nullptr, capacity);
        log_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(log_.get()));
        return *log_;
    }
    int Rows() const { return log_->Model().rowCount(); }
    std::string Text(int row, int column) const { return log_->Model().CellText(row, column).toStdString(); }
    // Every row's bytes, one line each.
    std::string AllBytes() const {
        std::string all;
        for (int row = 0; row < Rows(); ++row) all += Text(row, Model::Bytes) + "\n";
        return all;
    }

    TTempFolder dir_;
    ModalScript modal_;
    std::unique_ptr<Simulator> sim_;
    tsk::TDevice device_;
    std::unique_ptr<TTrafficLog> log_;
};

TEST_F(TrafficLog, RowsOfAControllerCommand) {
    Start();
    Show();
    device_.SetControllerMode(true);
    EXPECT_EQ(device_.Identify(), tsk::kDeviceKindController);

    // The pre-command and its reply, then the read and its reply.
    ASSERT_EQ(Rows(), 4);
    const char* expected[4][6] = {
        {"Передача", "Сетевой адрес", "5", "03 Предкоманда", "4D", ""},
        {"Прием", "Сетевой адрес", "5", "03 Предкоманда", "4D", "00 ОК"},
        {"Передача", "Сетевой адрес", "5", "03 Чтение", "00", ""},
        {"Прием", "Сетевой адрес", "5", "03 Чтение", "00", "00 ОК"},
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        for (int column = Model::Direction; column <= Model::Status; ++column)
            EXPECT_EQ(Text(row, column), expected[row][column - Model::Direction]) << column;
    }
    EXPECT_EQ(Text(0, Model::Bytes).substr(0, 17), "05 03 4D 49 52 4F");
    EXPECT_EQ(Text(2, Model::Bytes).substr(0, 17), "05 03 00 00 00 00");
    // The reply: address, command, parameter, status, the type word 0003, the CRC.
    EXPECT_EQ(Text(3, Model::Bytes).substr(0, 17), "05 03 00 00 03 00");
    EXPECT_EQ(Text(3, Model::Bytes).size(), 8u * 3 - 1);
    // Beside the hex, the bytes as text: the pre-command's "MIRO", the rest as dots.
    EXPECT_EQ(Text(0, Model::Text).substr(0, 6), "..MIRO");
    EXPECT_EQ(Text(3, Model::Text).size(), 8u);
    EXPECT_EQ(
        QTime::fromString(log_->Model().CellText(0, Model::Time), QStringLiteral("hh:mm:ss.zzz")).isValid(),
        true);
}

// At its whole size (its first size on a screen wide enough) the log shows every column, titles and the
// usual texts whole, the bytes as text beside the hex included: nothing to scroll sideways for a
// controller's read.
TEST_F(TrafficLog, AtItsWholeSizeEveryColumnShowsItsTitleAndTheUsualTextsWhole) {
    Start();
    Show().resize(log_->WholeSize());
    device_.SetControllerMode(true);
    device_.ReadSoftwareVersion();
    ASSERT_GE(Rows(), 4);
    QTableView& view = log_->View();
    QCoreApplication::processEvents();
    EXPECT_EQ(log_->size(), log_->WholeSize());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    const QFontMetrics cells(view.font());
    const QFontMetrics titles(view.horizontalHeader()->font());
    constexpr int kMargin = 8;  // the cell's own padding and grid line
    for (int column = 0; column < Model::ColumnCount; ++column) {
        const QString title = log_->Model().headerData(column, Qt::Horizontal).toString();
        EXPECT_LE(titles.horizontalAdvance(title) + kMargin, view.columnWidth(column)) << title.toStdString();
        for (int row = 0; row < Rows(); ++row) {
            const QString text = log_->Model().CellText(row, column);
            EXPECT_LE(cells.horizontalAdvance(text) + kMargin, view.columnWidth(column))
                << title.toStdString() << ": " << text.toStdString();
        }
    }
}

// A screen narrower than the whole log (the test platform's is 800x600) gets a log that fits it; the
// columns keep their widths and the view scrolls to the rest.
TEST_F(TrafficLog, OpensNoLargerThanTheScreen) {
    QWidget owner;
    const QSize available = owner.screen()->availableGeometry().size();
    log_ = std::make_unique<TTrafficLog>(device_, &owner);
    ASSERT_GT(log_->WholeSize().width(), available.width()) << "the screen is wide enough for the whole log";
    EXPECT_LE(log_->width(), available.width());
    EXPECT_LE(log_->height(), available.height());
    log_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log_.get()));
    QCoreApplication::processEvents();
    EXPECT_GT(log_->View().horizontalScrollBar()->maximum(), 0);
    log_.reset();
}

TEST_F(TrafficLog, EveryLayoutAndTheDevicesRefusal) {
    struct Case {
        const char* profile;
        const char* layout;
        const char* address;
    };
    const Case cases[] = {
        {"RS232[5](7,9600,,,,1000)", "Сетевой адрес", "5"},
        {"RS232[5,0,12345678](7,9600,,,,1000)", "Серийный номер", "12345678"},
        {"RS232[5,0,,1](7,9600,,,,1000)", "Расш. сетевой адрес", "5"},
        {"RS232[5,0,1234????,1](7,9600,,,,1000)", "Расш. серийный номер", "1234????"},
    };
    Start();
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        log_->Clear();
        device_.Connect(c.profile);
        EXPECT_EQ(device_.ReadSoftwareVersion(), 512);
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(Text(0, Model::Layout), c.layout);
        EXPECT_EQ(Text(0, Model::Address), c.address);
        EXPECT_EQ(Text(1, Model::Layout), c.layout);
        // The device answers with its own serial number in place of the wildcards.
        EXPECT_EQ(Text(1, Model::Address), std::string(c.address) == "1234????" ? "12345678" : c.address);
        EXPECT_EQ(Text(1, Model::Parameter), "14");
        EXPECT_EQ(Text(1, Model::Status), "00 ОК");
    }
    log_->Clear();
    EXPECT_THROW(device_.ReadParameter(0x77), tsk::TDeviceException);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Text(1, Model::Status), "02 Параметр недоступен");
}

TEST_F(TrafficLog, FailedAttemptsShowWhyTheyFailed) {
    // Two repeats: the first attempt gets no reply, the second a damaged one, the third goes through.
    Start("RS232[5,2](7,9600,,,,300)", {"--faults", "no-reply,bad-crc"});
    Show();
    EXPECT_EQ(device_.ReadSoftwareVersion(), 512);
    ASSERT_EQ(Rows(), 6);
    EXPECT_EQ(Text(1, Model::Status), "Нет ответа");
    EXPECT_EQ(Text(1, Model::Bytes), "");
    EXPECT_EQ(Text(3, Model::Status), "Ошибка CRC в принятом сообщении");
    EXPECT_EQ(Text(3, Model::Layout), "Сетевой адрес");
    EXPECT_EQ(Text(5, Model::Status), "00 ОК");
    for (int row : {0, 2, 4}) EXPECT_EQ(Text(row, Model::Bytes), Text(0, Model::Bytes));
}

TEST_F(TrafficLog, PasswordsAreMaskedOnScreenAndInTheFile) {
    Start();
    Show();
    device_.ChangePassword("11112222");  // the factory password first, then the new one written
    const std::string all = AllBytes();
    EXPECT_EQ(all.find(kFactoryPasswordHex), std::string::npos) << all;
    EXPECT_EQ(all.find("31 31 31 31 32 32 32 32"), std::string::npos) << all;
    int passwordRows = 0, writeRows = 0;
    for (int row = 0; row < Rows(); ++row) {
        if (Text(row, Model::Direction) != "Передача") continue;
        const bool password = Text(row, Model::Command) == "1F Пароль";
        const bool write = Text(row, Model::Command) == "10 Запись" && Text(row, Model::Parameter) == "25";
        passwordRows += password;
        writeRows += write;
        if (password || write) {
            // Level or index stays readable; the 8 bytes and the CRC are masked.
            EXPECT_NE(Text(row, Model::Bytes).find(" 00 ** ** ** ** ** ** ** ** ** **"), std::string::npos)
                << Text(row, Model::Bytes);
        }
    }
    EXPECT_EQ(passwordRows, 1);
    EXPECT_EQ(writeRows, 1);

    const std::string file = dir_.File("log.txt");
    ASSERT_TRUE(log_->SaveToFile(QString::fromStdString(file)));
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes.find("32 34 36 38"), std::string::npos);
    EXPECT_EQ(bytes.find("31 31 31 31"), std::string::npos);
    EXPECT_NE(bytes.find("** ** **"), std::string::npos);
}

TEST_F(TrafficLog, APasswordTheLineEchoesIsMaskedToo) {
    Start("RS232[5](7,9600,,,,300)", {"--echo-line"});
    Show();
    EXPECT_THROW(device_.EnterPassword(0, tsk::kFactoryPassword), tsk::TError);
    ASSERT_GE(Rows(), 2);
    EXPECT_EQ(Text(1, Model::Direction), "Прием");
    EXPECT_EQ(Text(1, Model::Bytes).substr(0, 11), "05 1F 00 00");
    EXPECT_EQ(AllBytes().find(kFactoryPasswordHex), std::string::npos) << AllBytes();
}

TEST_F(TrafficLog, SavedAsTabSeparatedCp1251Text) {
    Start();
    Show();
    device_.ReadSoftwareVersion();
    const std::string file = dir_.File("log.txt");
    WriteBytes(file,
               "old content that is longer than the log itself, to be replaced whole ....................."
               "......................................................................................."
               "......................................................................................."
               ".......................................................................................");
    ASSERT_TRUE(log_->SaveToFile(QString::fromStdString(file)));
    const std::string bytes = ReadBytes(file);
    // CP1251 ("Время" as its five bytes), every line ended by CR LF.
    EXPECT_EQ(bytes.substr(0, 6), "\xC2\xF0\xE5\xEC\xFF\t");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find("old content"), std::string::npos);

    const std::vector<std::string> lines = ReadCp1251Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Время\tНаправление\tФормат\tАдрес\tКоманда\tПараметр\tСтатус\tБайты\tТекст");
    const std::string& reply = lines[2];
    const auto tab = reply.find('\t');
    // The time carries its date in the file.
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(reply.substr(0, tab)),
                                      QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"))
                    .isValid())
        << reply;
    EXPECT_EQ(reply.substr(tab), "\tПрием\tСетевой адрес\t5\t03 Чтение\t14\t00 ОК\t" + Text(1, Model::Bytes) +
                                     "\t" + Text(1, Model::Text));

    // A file that cannot be written is reported, and nothing is left behind.
    modal_.Box();
    EXPECT_FALSE(log_->SaveToFile(QString::fromStdString(dir_.File("missing/log.txt"))));
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(modal_.boxes[0].text.startsWith(QStringLiteral("Ошибка записи файла ")))
        << modal_.boxes[0].text.toStdString();
    EXPECT_FALSE(FileExists(dir_.File("missing")));
}

// Opened after a failure, the log shows what happened: it records from its creation, shown or not.
TEST_F(TrafficLog, RecordsFromItsCreationShownOrNotAndCopiesRows) {
    Start();
    log_ = std::make_unique<TTrafficLog>(device_);
    EXPECT_NE(device_.Connection().Trace(), nullptr);
    device_.ReadSoftwareVersion();
    EXPECT_EQ(Rows(), 2);

    log_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log_.get()));
    device_.ReadSoftwareVersion();
    EXPECT_EQ(Rows(), 4);
    log_->findChild<QPushButton*>(QStringLiteral("btClose"))->click();
    EXPECT_FALSE(log_->isVisible());
    device_.ReadSoftwareVersion();
    EXPECT_EQ(Rows(), 6);

    // Copy (Ctrl+C on the view) takes the selected rows as the file's lines.
    log_->show();
    log_->View().selectRow(1);
    log_->CopySelection();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\tПрием\tСетевой адрес\t5\t03 Чтение\t14\t00 ОК\t")))
        << copied.toStdString();
    EXPECT_TRUE(copied.endsWith(u'\n'));
    EXPECT_EQ(copied.count(u'\n'), 1);

    log_.reset();  // destroyed: the engine is left without a trace
    EXPECT_EQ(device_.Connection().Trace(), nullptr);
    device_.ReadSoftwareVersion();
}

TEST_F(TrafficLog, KeepsTheNewestRowsUpToItsCapacityAndClears) {
    Start();
    Show(3);
    for (int i = 0; i < 3; ++i) device_.ReadSoftwareVersion();
    device_.ReadParameter(0);  // the type word: its rows are the newest
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Text(0, Model::Direction), "Прием");
    EXPECT_EQ(Text(0, Model::Parameter), "14");
    EXPECT_EQ(Text(1, Model::Parameter), "00");
    EXPECT_EQ(Text(2, Model::Parameter), "00");

    log_->findChild<QPushButton*>(QStringLiteral("btClear"))->click();
    EXPECT_EQ(Rows(), 0);
    device_.ReadSoftwareVersion();
    EXPECT_EQ(Rows(), 2);
}

}  // namespace
