// The configuration page on screen: what the user may edit and how, the message and put-back value of an
// edit out of range, the table file round trip, a foreign table refused, and reads against the simulator
// that either show every value or, when the line drops, leave the page as it was.
#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStringDecoder>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>

#include "core/connection/com_variants.h"
#include "core/controller_pages/config_rows.h"
#include "core/error.h"
#include "core/pages/identity.h"
#include "core/pages/table_text_write.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "gui/controller_pages/config_model.h"
#include "gui/controller_pages/config_view.h"
#include "gui/controller_pages/frame_quvra_config.h"
#include "gui/pages/print_output.h"
#include "gui/common/action_list.h"
#include "gui/shell/qt_user_interface.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;
using tsk::TConfigValues;

namespace {

// Runs fn and returns the text of the tsk::TError it throws, or "no error" when it returns
// normally; any other exception type passes through and fails the test, so an expected message and
// "nothing thrown" are both checked as plain strings.
template <typename Fn>
std::string ErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const tsk::TError& e) {
        return e.what();
    }
    return "no error";
}

std::string Cp1251File(const std::string& path) {
    // Table files are written in the windows-1251 code page, so the raw bytes are decoded to a
    // QString and returned as UTF-8, which lets the Cyrillic literals in the tests be compared
    // with the file text directly.
    QStringDecoder decode("windows-1251");
    return QString(decode(QByteArray::fromStdString(ReadBytes(path)))).toStdString();
}

class ConfigPage : public ::testing::Test {
   protected:
    // actions_ is owned by owner_; the ReadHash handler fills the global identity with a device
    // type, a serial and a third field, and the saved-table test below expects this ТСК-550 type
    // in the file header.
    ConfigPage() : actions_(&owner_) {
        actions_.SetHandler(QStringLiteral("ReadHash"), [](TAction&) {
            tsk::SetIdentity({"ТСК-550", "0012345678", "17"});
        });
        // The page is shown and exposed before any test body runs, so editors, focus and key
        // clicks act on real widgets.
        tsk::SetUserInterface(&ui_);
        page_.resize(500, 800);
        page_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page_));
    }
    // The connection and the process-wide settings that this fixture and its tests set are cleared
    // here, so the next test does not start from this one's identity, print target, user interface
    // or settings file.
    ~ConfigPage() override {
        device_.Disconnect();
        SetPrintOutputFile({});
        tsk::SetIdentity({});
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
        // gtest evaluates the streamed text only when the expectation fails, so front() is reached
        // only on a non-empty list.
        EXPECT_TRUE(modal_.unexpected.empty())
            << "unexpected window: " << modal_.unexpected.front().toStdString();
    }

    TConfigView& View() { return page_.View(); }
    QModelIndex Value(int row) { return View().model()->index(row, TConfigModel::kValueColumn); }
    std::string Shown(int row) { return Value(row).data().toString().toStdString(); }
    // The editor the value cell of row opens on becoming current.
    template <typename Editor>
    Editor* EditorOf(int row) {
        View().SetCurrentRow(row);
        if (!View().indexWidget(Value(row))) View().edit(Value(row));  // it was current already
        // qobject_cast gives null when the cell opened some other widget type, and the row caption
        // is reported; callers then stop at their ASSERT_TRUE.
        auto* editor = qobject_cast<Editor*>(View().indexWidget(Value(row)));
        EXPECT_NE(editor, nullptr) << tsk::ConfigCaption(row);
        return editor;
    }
    // Enter in an editor: the view takes its value once the key has been handled.
    static void Enter(QWidget* editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void Connect(const std::vector<std::string>& simArgs) {
        // Each call replaces the simulator; the settings file is written with its link path before
        // the RS232 port is adopted and opened, and net address 5 is set on the connection that
        // ReadPage and WritePage then use.
        sim_ = std::make_unique<Simulator>(dir_, simArgs);
        tsk::SetSettingsFilePath(e2e::WriteSettings(dir_, 7, sim_->linkPath()));
        device_.Connection().AdoptPort(std::make_unique<tsk::TRS232>("7,9600,,,,300"));
        device_.Connection().Port().Open();
        device_.Connection().SetNetAddress(5);
    }

    TTempFolder dir_;
    ModalScript modal_;
    QWidget owner_;
    TActionList actions_;
    tsk::TDevice device_;
    TQtUserInterface ui_;
    std::unique_ptr<Simulator> sim_;
    // Members are built in declaration order, so actions_ and device_ exist before page_, which is
    // given both; page_ is destroyed first for the same reason.
    TFrameConfigQUVRA page_{actions_, device_};
};

TEST_F(ConfigPage, OffersReadWriteAndItsTableCommandsAndStartsOnTheUserIdentifier) {
    EXPECT_TRUE(page_.Supports(kPageRead));
    EXPECT_TRUE(page_.Supports(kPageWrite));
    EXPECT_FALSE(page_.Supports(kPageAuto));
    EXPECT_EQ(page_.ShortName(), "QCF");
    EXPECT_EQ(page_.GetTitle(), "Конфигурация контроллера");
    EXPECT_EQ(View().currentIndex(), Value(tsk::kRowUserId));
    EXPECT_EQ(View().model()->headerData(0, Qt::Horizontal).toString(), "Параметр");
    EXPECT_EQ(View().model()->rowCount(), tsk::kConfigRowCount);

    // Read-only values can be neither edited nor selected; read-only pick lists take an item of their list.
    const auto flags = [&](int row) { return View().model()->flags(Value(row)); };
    EXPECT_FALSE(flags(tsk::kRowSerial) & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
    EXPECT_FALSE(flags(tsk::kRowMainType) & Qt::ItemIsEditable);
    EXPECT_TRUE(flags(tsk::kRowMainBaud) & Qt::ItemIsEditable);
    EXPECT_TRUE(flags(tsk::kRowMeterAddress) & Qt::ItemIsEditable);
    // Column 0 holds the caption, which stays read-only even on the user identifier row that the
    // page starts on.
    EXPECT_FALSE(View().model()->flags(View().model()->index(tsk::kRowUserId, 0)) & Qt::ItemIsEditable);
}

TEST_F(ConfigPage, AnEditOutOfRangeIsPutBackWithItsMessage) {
    // The mask takes three digits and nothing else.
    QLineEdit* address = EditorOf<QLineEdit>(tsk::kRowMeterAddress);
    ASSERT_TRUE(address);
    // From 1a2б45 the letters are dropped and the digits 1, 2 and 4 fill the three places; the 5
    // finds no room, leaving 124.
    TypeText(address, QStringLiteral("1a2б45"));
    Enter(address);
    EXPECT_EQ(Shown(tsk::kRowMeterAddress), "124");

    address = EditorOf<QLineEdit>(tsk::kRowMeterAddress);
    ASSERT_TRUE(address);
    address->selectAll();
    TypeText(address, QStringLiteral("300"));
    // modal_ is told to expect a box before Enter is pressed, because the range check raises it
    // while the key is being handled.
    modal_.Box();
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, "Ошибка");
    EXPECT_EQ(modal_.boxes[0].text, "Сетевой адрес должен быть в диапазоне 0...255");
    // 300 is refused for the 0...255 range, and the cell then shows 0, not the 124 it held before
    // this edit.
    EXPECT_EQ(Shown(tsk::kRowMeterAddress), "0");

    // The user identifier takes eight characters of any kind.
    QLineEdit* id = EditorOf<QLineEdit>(tsk::kRowUserId);
    ASSERT_TRUE(id);
    TypeText(id, QStringLiteral("Цех №7 линия"));
    Enter(id);
    // Eight characters are kept: Ц, е, х, space, №, 7, space, л; the rest of the typed text is cut
    // off.
    EXPECT_EQ(Shown(tsk::kRowUserId), "Цех №7 л");
}

TEST_F(ConfigPage, PickListsOfferTheirItemsAndPassingThroughChangesNothing) {
    QComboBox* parity = EditorOf<QComboBox>(tsk::kRowGsmParity);
    ASSERT_TRUE(parity);
    ASSERT_EQ(parity->count(), 3);
    // The combo opens with no item chosen, and leaving the row in that state stores an empty value
    // rather than the first item.
    EXPECT_EQ(parity->currentIndex(), -1);
    View().SetCurrentRow(tsk::kRowGsmStop);  // left without a choice
    EXPECT_EQ(Shown(tsk::kRowGsmParity), "");

    parity = EditorOf<QComboBox>(tsk::kRowGsmParity);
    ASSERT_TRUE(parity);
    // Index 2 of the three items is четность; Values() returns the same text that the cell shows.
    parity->setCurrentIndex(2);
    View().SetCurrentRow(tsk::kRowGsmStop);
    EXPECT_EQ(Shown(tsk::kRowGsmParity), "четность");
    EXPECT_EQ(page_.Values()[tsk::kRowGsmParity], "четность");
}

TEST_F(ConfigPage, AWriteWithAnEditOutOfRangeStopsBeforeTheDeviceWithTheRowMessage) {
    QLineEdit* period = EditorOf<QLineEdit>(tsk::kRowPollPeriod);
    ASSERT_TRUE(period);
    // The text is typed but never committed with Enter; WritePage still checks it against the
    // row's range and throws before any device call, and the cell goes back to 10000.
    TypeText(period, QStringLiteral("999"));
    // No connection is open: reaching the device would fail with a line error instead.
    EXPECT_EQ(ErrorOf([&] { page_.WritePage(); }),
              "Период опроса счетчиков должен быть в диапазоне 1000...65535 мс");
    EXPECT_EQ(Shown(tsk::kRowPollPeriod), "10000");
    QCoreApplication::processEvents();  // a message box would open now; the caller shows the error instead
    EXPECT_TRUE(modal_.boxes.empty());
}

TEST_F(ConfigPage, SavedConfigurationLoadsBackAndAForeignTableIsRefused) {
    // Rows not set here stay empty, and the load below must give back exactly this set, so the
    // empty rows must survive the round trip too.
    TConfigValues values;
    values[tsk::kRowControllerId] = "0003";
    values[tsk::kRowUserId] = "Цех 7";
    values[tsk::kRowMainParity] = "четность";
    values[tsk::kRowGsmParity] = "нечетность";
    values[tsk::kRowPollPeriod] = "15000";
    values[tsk::kRowMeterAddress] = "17";
    View().Model().SetValues(values);

    const std::string path = dir_.File("QCF0012345678.txt");
    page_.SaveToFile(QString::fromStdString(path));
    // Lines end in CR LF: the page title comes first, then a blank line, then the device type that
    // the ReadHash handler put into the identity.
    const std::string text = Cp1251File(path);
    EXPECT_TRUE(text.starts_with("Конфигурация контроллера\r\n\r\nТип прибора:         ТСК-550\r\n")) << text;
    EXPECT_NE(text.find("|Сетевой адрес счетчика "), std::string::npos);

    // RebuildRows empties every value, so the equality after LoadFromFile can only come from the
    // file.
    page_.RebuildRows();
    EXPECT_EQ(page_.Values(), TConfigValues{});
    page_.LoadFromFile(QString::fromStdString(path));
    EXPECT_EQ(page_.Values(), values);
    EXPECT_EQ(Shown(tsk::kRowGsmParity), "нечетность");
    // Loading also puts the current cell back on the user identifier.
    EXPECT_EQ(View().currentIndex(), Value(tsk::kRowUserId));

    // Another page's table: three columns. And a file that is not there.
    tsk::TGridModel archive(3, 2);
    archive.SetRow(0, {"N", "Дата", "Событие"});
    archive.SetRow(1, {"1", "01-01-21", "Включение"});
    const std::string foreign = dir_.File("ARH.txt");
    tsk::SaveGridsToText(foreign, {"Архив", {}, 0}, archive);
    EXPECT_EQ(ErrorOf([&] { page_.LoadFromFile(QString::fromStdString(foreign)); }),
              "Cчитанный файл не таблица конфигурации");
    EXPECT_NE(ErrorOf([&] { page_.LoadFromFile(QString::fromStdString(dir_.File("missing.txt"))); }),
              "no error");
    // Neither refused load touched the page: the values from the earlier load are all still there.
    EXPECT_EQ(page_.Values(), values);

    const std::string pdf = dir_.File("config.pdf");
    // With the print output pointed at a file, PrintTable sends the table to that PDF; pdftotext
    // with "-" writes its text to standard output, which is kept in run.out.
    SetPrintOutputFile(QString::fromStdString(pdf));
    page_.PrintTable();
    const RunResult run = RunProgram({"/usr/bin/pdftotext", "-layout", pdf, "-"}, "/tmp");
    EXPECT_NE(run.out.find("Конфигурация контроллера"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("15000"), std::string::npos) << run.out;
}

TEST_F(ConfigPage, AReadShowsTheDeviceAndALineLostMidwayLeavesThePageAsItWas) {
    // The first read takes 39 frames; the second loses the line after a few.
    Connect({"--faults", "none*45,no-reply*"});
    // This read fills every row from the simulator, and its result is kept as the base for the
    // failed read below.
    page_.ReadPage();
    const TConfigValues first = page_.Values();
    EXPECT_EQ(Shown(tsk::kRowControllerId), "0003");
    EXPECT_EQ(Shown(tsk::kRowUserId), "KV-00017");
    EXPECT_EQ(Shown(tsk::kRowModes), "ID=\"TSK-GSM\", CFG=(GSM1,SMS,GPRS,ROUTER)");
    EXPECT_EQ(Shown(tsk::kRowMeterAddress), "5");
    EXPECT_EQ(Shown(tsk::kRowPort1Parity), "четность");

    // A local edit is made before the second read; that read throws midway, and the page keeps
    // both the first read's values and this unsent edit, so no row was replaced by a half-finished
    // read.
    View().Model().setData(Value(tsk::kRowMeterAddress), QStringLiteral("17"));
    EXPECT_EQ(ErrorOf([&] { page_.ReadPage(); }), "Нет связи с электросчетчиком");
    TConfigValues expected = first;
    expected[tsk::kRowMeterAddress] = "17";
    EXPECT_EQ(page_.Values(), expected);
}

// What the user changed and did not write yet is marked with the value read beside it; a write sends it,
// says how many values went, and the marks go.
TEST_F(ConfigPage, UnwrittenChangesAreMarkedUntilAWriteSendsThem) {
    Connect({});
    page_.ReadPage();
    EXPECT_EQ(page_.UnwrittenChanges(), 0);
    // After a read, each changed row is counted, and the value read from the device, 5, is kept
    // for the tool tip.
    View().Model().setData(Value(tsk::kRowMeterAddress), QStringLiteral("17"));
    EXPECT_EQ(page_.UnwrittenChanges(), 1);
    EXPECT_EQ(Value(tsk::kRowMeterAddress).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Не записано в прибор. Прочитано: 5"));
    const QColor marked = Value(tsk::kRowMeterAddress).data(Qt::BackgroundRole).value<QBrush>().color();
    // An unchanged row keeps its normal background and has no tool tip, which is what makes the
    // changed row stand out.
    EXPECT_NE(marked, Value(tsk::kRowMeterUserId).data(Qt::BackgroundRole).value<QBrush>().color());
    EXPECT_FALSE(Value(tsk::kRowMeterUserId).data(Qt::ToolTipRole).isValid());

    QString status;
    // StatusMessage is caught to check the count, and only the one changed value is reported as
    // written.
    QObject::connect(&page_, &TFrameBase::StatusMessage, [&](const QString& text) { status = text; });
    page_.WritePage();
    EXPECT_EQ(status, QStringLiteral("Записано значений: 1"));
    EXPECT_EQ(page_.UnwrittenChanges(), 0);
    EXPECT_FALSE(Value(tsk::kRowMeterAddress).data(Qt::ToolTipRole).isValid());
}

// Grey read-only values stay readable: at least 4.5:1 against the row colours.
TEST_F(ConfigPage, ReadOnlyValuesKeepAReadableContrast) {
    // Relative luminance as in WCAG: each channel is scaled to 0..1 and linearised (values at or
    // below 0.03928 are divided by 12.92, the rest follow the 2.4 power curve), then weighted
    // 0.2126, 0.7152 and 0.0722.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    for (const int row : {tsk::kRowSerial, tsk::kRowDate}) {
        const QColor text = Value(row).data(Qt::ForegroundRole).value<QBrush>().color();
        const QColor back = Value(row).data(Qt::BackgroundRole).value<QBrush>().color();
        const double l1 = luminance(text), l2 = luminance(back);
        // Contrast ratio is (lighter + 0.05) / (darker + 0.05); black on white gives 1.05 / 0.05 =
        // 21, the highest possible, and 4.5 is the floor required here.
        EXPECT_GE((std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05), 4.5) << row;
    }
}

}  // namespace
