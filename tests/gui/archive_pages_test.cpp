// The two archive pages on screen: their columns and marks, the row being read while a read runs, the
// detail box of a right click, the wheel, and the archive saved, loaded back and printed; a lost line
// and tables of other pages leave the page showing what it had. The archives come from the simulator.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/connection/com_variants.h"
#include "core/error.h"
#include "core/pages/identity.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "gui/controller_pages/archive_grid.h"
#include "gui/controller_pages/frame_quvra_arhiv_correct.h"
#include "gui/controller_pages/frame_quvra_arhiv_state.h"
#include "gui/controller_pages/frame_quvra_config.h"
#include "gui/pages/print_output.h"
#include "gui/common/action_list.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

using Rows = std::vector<std::string>;

// Records the boxes and, at every wait for the line, which rows show the yellow mark of the row being read.
class TArchiveUi : public tsk::TUserInterface {
   public:
    // Each call scans only column 0 of every row for a yellow background and collects 1-based row
    // numbers. When exactly one row is yellow it goes into the set, so repeated waits on the same
    // row add it once. When several are yellow only the counter grows. When none is yellow nothing
    // is recorded.
    bool CheckAbort() override {
        if (grid) {
            std::vector<int> yellow;
            for (int r = 0; r < grid->Model().rowCount(); ++r) {
                const QVariant brush = grid->Model().index(r, 0).data(Qt::BackgroundRole);
                if (brush.canConvert<QBrush>() && brush.value<QBrush>().color() == Qt::yellow)
                    yellow.push_back(r + 1);
            }
            if (yellow.size() > 1) ++severalYellow;
            if (yellow.size() == 1) yellowRows.insert(yellow.front());
        }
        // Every call returns false, whatever was found.
        return false;
    }
    void ShowMessage(const std::string& title, const std::string& text) override {
        // Title and text are joined with '|' so a test can compare each box as one string.
        messages.push_back(title + "|" + text);
    }

    // Null until a test points it at a page's grid; while null, CheckAbort records nothing, so
    // reads in other tests leave the sets empty.
    const TArchiveGrid* grid = nullptr;
    // A set, so a row seen at many waits counts once; its size is the number of distinct rows ever
    // marked alone.
    std::set<int> yellowRows;
    // Counts the waits at which more than one row was yellow at once.
    int severalYellow = 0;
    std::vector<std::string> messages;
};

class ArchivePages : public ::testing::Test {
   protected:
    // The action list is parented to owner_. The "ReadHash" handler sets the identity whose serial
    // the saved file's header shows. The user interface is installed before the pages are shown.
    // Both pages get a fixed 900x760 size so the geometry checks measure a real, laid-out
    // viewport.
    ArchivePages() : actions_(&owner_) {
        actions_.SetHandler(QStringLiteral("ReadHash"), [](TAction&) {
            tsk::SetIdentity({"QUVRA", "0012345678", "7"});
        });
        tsk::SetUserInterface(&ui_);
        // The casts give the braced list one element type, as range-for over an initializer list
        // needs.
        for (TFrameArhiv* page : {static_cast<TFrameArhiv*>(&state_), static_cast<TFrameArhiv*>(&correct_)}) {
            page->resize(900, 760);
            page->show();
        }
        // Waiting for exposure makes sure the layout and column widths are settled before any test
        // measures them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&state_));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&correct_));
    }
    ~ArchivePages() override {
        // Undoes every global the fixture or its tests set: print output file, connection, user
        // interface, settings path and identity. This keeps the next test free of leftovers. The
        // body runs before the members, including the pages, are destroyed.
        SetPrintOutputFile({});
        device_.Disconnect();
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
        tsk::SetIdentity({});
    }

    void StartSim(const std::vector<std::string>& args) {
        // The old connection and simulator go first, so a test may restart with other arguments
        // and two simulators never exist at once.
        device_.Disconnect();
        sim_.reset();
        sim_ = std::make_unique<Simulator>(dir_, args);
        // The settings name port 7 as the simulator's link, and the RS232 port adopted below is
        // opened on that number 7.
        tsk::SetSettingsFilePath(e2e::WriteSettings(dir_, 7, sim_->linkPath()));
        device_.Connection().AdoptPort(std::make_unique<tsk::TRS232>("7,115200,,,,300"));
        device_.Connection().Port().Open();
        device_.Connection().SetNetAddress(5);
    }

    // Each row as the page shows it: the date, then "+" or "." per event column.
    static Rows Shown(const TFrameArhiv& page) {
        const TArchiveTableModel& model = page.Grid().Model();
        Rows rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            // Column 0 gives the date as displayed. The event columns are read through
            // kMarkedRole, not their text, so the check does not depend on how a mark is drawn.
            // With 9 columns a row becomes the 17-character date plus 8 characters, e.g. "14-05-24
            // 10:23:41.+......".
            std::string row = model.index(r, 0).data().toString().toStdString();
            for (int c = 1; c < model.columnCount(); ++c) {
                row += model.index(r, c).data(TArchiveTableModel::kMarkedRole).toBool() ? '+' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The trimmed cells of a table line of the file.
    static Rows Cells(const std::string& line) {
        Rows cells;
        // A line "|a |b |" splits into "", "a ", "b ", "". The loop skips the first and last
        // parts, giving {"a", "b"}. A line with no '|' yields no cells.
        const QStringList parts = QString::fromStdString(line).split(QLatin1Char('|'));
        for (qsizetype i = 1; i + 1 < parts.size(); ++i) cells.push_back(parts[i].trimmed().toStdString());
        return cells;
    }

    static QPoint CellCentre(const TFrameArhiv& page, int row, int column) {
        const TArchiveGrid& grid = page.Grid();
        // The centre is in viewport coordinates, which is what QTest clicks on the viewport
        // expect. A row scrolled out of view gives a point outside it.
        return grid.visualRect(grid.Model().index(row, column)).center();
    }

    QWidget owner_;
    TActionList actions_;
    tsk::TDevice device_;
    TArchiveUi ui_;
    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    // Declared last, so both pages are built after the action list and device they take by
    // reference, and destroyed before them.
    TFrameQuvraArhivState state_{actions_, device_};
    TFrameQuvraArhivCorrect correct_{actions_, device_};
};

TEST_F(ArchivePages, ColumnsTitlesAndTheGridBeforeTheFirstRead) {
    struct Expected {
        const TFrameArhiv* page;
        const char* title;
        const char* shortName;
        QStringList captions;
    };
    const Expected pages[] = {
        {&state_,
         "Архив ошибок",
         "QAS",
         {"Дата и время", "Сбой часов", "Перезапуск", "Ошибка EEPROM 0", "Ошибка EEPROM 1", "Ошибка EEPROM 2",
          "Ошибка EEPROM 3-4", "Ошибка ПЗУ", "Ошибка ОЗУ"}},
        {&correct_,
         "Архив внешних воздействий",
         "QAC",
         {"Дата и время", "Уст. врем.", "Изм. констант", "Изм. реле", "Изм. пароля", "Изм. админ.",
          "Сканирование пароля"}},
    };
    // Each page is checked for its title, short name, supported operations, popup menu, captions,
    // the blank grid and the grid's geometry.
    for (const Expected& e : pages) {
        SCOPED_TRACE(e.title);
        const TFrameArhiv& page = *e.page;
        EXPECT_EQ(page.GetTitle(), QString::fromUtf8(e.title));
        EXPECT_EQ(page.ShortName(), QString::fromUtf8(e.shortName));
        EXPECT_TRUE(page.Supports(kPageRead));
        EXPECT_FALSE(page.Supports(kPageWrite));
        EXPECT_FALSE(page.Supports(kPageAuto));
        QStringList menu;
        for (QAction* item : page.PopupMenu()->actions()) menu << item->objectName();
        EXPECT_EQ(menu, (QStringList{"SaveToFile", "SaveToXLS", "PrintTable"}));

        const TArchiveGrid& grid = page.Grid();
        const TArchiveTableModel& model = grid.Model();
        QStringList captions;
        for (int c = 0; c < model.columnCount(); ++c)
            captions << model.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(captions, e.captions);
        const Rows rows = Shown(page);
        // Before any read there are 33 rows, each holding the default date and no marks.
        ASSERT_EQ(rows.size(), 33u);
        // One dot per event column: 9 columns give 8 dots, 7 give 6.
        const std::string none(static_cast<size_t>(model.columnCount() - 1), '.');
        for (const std::string& row : rows) EXPECT_EQ(row, "01-01-01 00:00:00" + none);

        // Fixed sizes: a 40-pixel header and 21-pixel rows, first and last alike.
        EXPECT_EQ(grid.horizontalHeader()->height(), 40);
        EXPECT_EQ(grid.rowHeight(0), 21);
        EXPECT_EQ(grid.rowHeight(32), 21);
        // The date fits in bold; the event columns share the rest, one pixel per column and 5 kept free.
        QFont bold = grid.font();
        bold.setBold(true);
        EXPECT_EQ(grid.columnWidth(0), QFontMetrics(bold).horizontalAdvance("00-00-00 00:00:00") + 5);
        int total = 0;
        std::vector<int> widths;
        for (int c = 0; c < model.columnCount(); ++c) total += grid.columnWidth(c);
        for (int c = 1; c < model.columnCount(); ++c) widths.push_back(grid.columnWidth(c));
        // Example with 9 columns: the nine widths plus 9 plus 5 must equal the viewport width
        // exactly, so no pixel is left over or overflowing.
        EXPECT_EQ(total + model.columnCount() + 5, grid.viewport()->width());
        // The event columns differ by at most one pixel, and the first is never narrower than the
        // last, so any leftover pixels go to the leftmost columns.
        EXPECT_LE(widths.front() - widths.back(), 1);
        EXPECT_GE(widths.front(), widths.back());
        // The odd rows of the grid (its title is row 0) are shaded in the event columns.
        EXPECT_TRUE(model.index(0, 1).data(Qt::BackgroundRole).isValid());
        EXPECT_FALSE(model.index(1, 1).data(Qt::BackgroundRole).isValid());
        // The date column carries no shade, which leaves its background free for the yellow mark
        // the recorder looks for.
        EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
    }
}

TEST_F(ArchivePages, ReadMarksTheRowBeingReadAndShowsEveryEventInItsColumn) {
    StartSim({"--archive", "full", "--baud", "0"});
    // Both reads feed the same set, so the 33 entries show that row numbers 1 to 33 were each
    // marked alone at some wait. The grid pointer is switched before each read so the recorder
    // watches the page being read.
    ui_.grid = &state_.Grid();
    state_.ReadPage();
    ui_.grid = &correct_.Grid();
    correct_.ReadPage();

    // Each of the 33 rows was marked yellow while it was asked for, one at a time, and none is now.
    EXPECT_EQ(ui_.yellowRows.size(), 33u);
    EXPECT_EQ(ui_.severalYellow, 0);
    // After a finished read no row is left marked as being read.
    EXPECT_EQ(state_.Archive().RowBeingRead(), tsk::kNoArchiveRow);

    const Rows errors = Shown(state_);
    // substr(17) below drops the 17-character date and keeps only the marks.
    EXPECT_EQ(errors[0], "14-05-24 10:23:41.+......");  // restart
    EXPECT_EQ(errors[2].substr(17), "++......");        // clock failure and restart
    EXPECT_EQ(errors[3].substr(17), "..+.....");        // EEPROM 0
    EXPECT_EQ(errors[9].substr(17), ".......+");        // RAM
    EXPECT_EQ(errors[11].substr(17), ".+......");       // restart and a bit without a column
    EXPECT_EQ(errors[12].substr(17), "++++++++");       // everything
    const Rows actions = Shown(correct_);
    EXPECT_EQ(actions[0], "14-05-24 10:23:41+.....");  // clock set
    EXPECT_EQ(actions[6].substr(17), ".+....");        // 0x0090: constants only
    EXPECT_EQ(actions[12].substr(17), "++++++");
    // A complete read raises no message box.
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ArchivePages, RightClickExplainsTheDetailBitsAndTheWheelScrollsOneLine) {
    StartSim({"--archive", "full", "--baud", "0"});
    correct_.ReadPage();
    state_.ReadPage();
    QWidget* viewport = correct_.Grid().viewport();
    // The box repeats the row's date, so it is taken from the grid rather than typed.
    const std::string time4 = Shown(correct_)[4].substr(0, 17);

    // A left click on the same cell the right click uses below opens no box.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(correct_, 4, 5));
    EXPECT_TRUE(ui_.messages.empty());
    QTest::mouseClick(viewport, Qt::RightButton, {}, CellCentre(correct_, 4, 5));
    // A marked cell whose bits have no text, and a cell without the event, explain nothing.
    QTest::mouseClick(viewport, Qt::RightButton, {}, CellCentre(correct_, 11, 2));
    QTest::mouseClick(viewport, Qt::RightButton, {}, CellCentre(correct_, 4, 2));
    QTest::mouseClick(viewport, Qt::RightButton, {}, CellCentre(correct_, 4, 0));
    QTest::mouseClick(viewport, Qt::RightButton, {}, CellCentre(correct_, 2, 3));
    QTest::mouseClick(state_.Grid().viewport(), Qt::RightButton, {}, CellCentre(state_, 0, 2));
    // Only three of the six right clicks produce a box: row 4 column 5 and row 2 column 3 on the
    // external-action page, and row 0 column 2 on the error page. Each title names the column's
    // caption, and each text starts with the row's date.
    EXPECT_EQ(ui_.messages, (Rows{"Уточнение для 'Изм. админ.'|" + time4 +
                                      "\n\nОбнулен архив ошибок\nОбнулен архив корректировок",
                                  "Уточнение для 'Изм. реле'|" + Shown(correct_)[2].substr(0, 17) +
                                      "\nСостояния реле\nНазвания реле",
                                  "Уточнение для 'Перезапуск'|14-05-24 10:23:41\n\nПерезапуск RTC"}));

    TArchiveGrid& grid = correct_.Grid();
    // Shrinking the page makes the rows overflow; the ASSERT guards that there is room to scroll
    // by more than one step.
    correct_.resize(900, 300);
    // A current cell is set so the last check can show the wheel scrolls without moving the
    // selection.
    grid.setCurrentIndex(grid.Model().index(1, 1));
    const int top = grid.verticalScrollBar()->value();
    ASSERT_GT(grid.verticalScrollBar()->maximum(), top + 1) << "the page shows every row; nothing to scroll";
    const QPoint at = CellCentre(correct_, 3, 3);
    // One notch is 120 units of angle; negative means down. The bar must move by exactly one step,
    // not several.
    QWheelEvent down(at, viewport->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // sendEvent delivers synchronously, so the bar value can be checked right after.
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(grid.verticalScrollBar()->value(), top + 1);
    QWheelEvent up(at, viewport->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    EXPECT_EQ(grid.verticalScrollBar()->value(), top);
    EXPECT_EQ(grid.currentIndex(), grid.Model().index(1, 1));
}

TEST_F(ArchivePages, SavedArchiveLoadsBackAndPrints) {
    StartSim({"--archive", "part", "--baud", "0"});
    state_.ReadPage();
    const Rows read = Shown(state_);
    const std::string path = dir_.File("QAS0012345678.txt");
    state_.SaveToFile(QString::fromStdString(path));

    const std::vector<std::string> lines = ReadCp1251Lines(path);
    ASSERT_GE(lines.size(), 76u);
    EXPECT_EQ(lines[0], "Архив ошибок");
    EXPECT_EQ(lines[3], "Зав. номер:          0012345678");
    EXPECT_EQ(Cells(lines[8]),
              (Rows{"Дата и время", "Сбой часов", "Перезапуск", "Ошибка EEPROM 0", "Ошибка EEPROM 1",
                    "Ошибка EEPROM 2", "Ошибка EEPROM 3-4", "Ошибка ПЗУ", "Ошибка ОЗУ"}));
    EXPECT_EQ(Cells(lines[10]), (Rows{"14-05-24 10:23:41", "", "+", "", "", "", "", "", ""}));
    // Cleared from row 13 on.
    EXPECT_EQ(Cells(lines[10 + 2 * 12]), (Rows{"01-01-00 00:00:00", "", "", "", "", "", "", "", ""}));

    // A fresh page of the same archive shows what was saved.
    TFrameQuvraArhivState fresh(actions_, device_);
    // A new page with no read of its own is filled only from the file, marks included.
    fresh.LoadFromFile(QString::fromStdString(path));
    EXPECT_EQ(Shown(fresh), read);

    // With an output file set, PrintTable writes a PDF there instead of opening the print dialog.
    // The dialog is what the landscape test below answers, and there the destructor has cleared
    // the file.
    SetPrintOutputFile(QString::fromStdString(dir_.File("archive.pdf")));
    state_.PrintTable();
    // -layout keeps the page's columns on the same text line, and "-" sends the text to stdout,
    // captured in pdf.out.
    const RunResult pdf =
        RunProgram({"/usr/bin/pdftotext", "-layout", dir_.File("archive.pdf"), "-"}, "/tmp");
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_NE(pdf.out.find("Архив ошибок"), std::string::npos) << pdf.out;
    EXPECT_NE(pdf.out.find("14-05-24 10:23:41"), std::string::npos) << pdf.out;
    EXPECT_NE(pdf.out.find("0012345678"), std::string::npos) << pdf.out;
    // Every line of the two-line column titles is on paper: the line under the titles' first holds the
    // numbers of the EEPROM columns.
    const size_t titles = pdf.out.find("Сбой часов");
    ASSERT_NE(titles, std::string::npos) << pdf.out;
    // next is the start of the line after the one holding the first caption; second is that whole
    // line without its newline.
    const size_t next = pdf.out.find('\n', titles) + 1;
    const std::string second = pdf.out.substr(next, pdf.out.find('\n', next) - next);
    std::istringstream words(second);
    // Splitting on whitespace leaves just the words of that line, so the check ignores column
    // spacing.
    std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
    EXPECT_EQ(tokens, (std::vector<std::string>{"0", "1", "2", "3-4"})) << pdf.out;
}

// The archives' many columns want the paper's long side: the print dialog and the preview start in
// landscape (and the preview draws it so); the configuration's two columns stay portrait.
TEST_F(ArchivePages, PrintDialogAndPreviewStartInLandscapeForTheArchives) {
    // The configuration page is the portrait contrast to the two archives.
    TFrameConfigQUVRA config(actions_, device_);
    struct Case {
        TFrameBase* page;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {{&state_, QPageLayout::Landscape},
                          {&correct_, QPageLayout::Landscape},
                          {&config, QPageLayout::Portrait}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->GetTitle().toStdString());
        ModalScript modal;
        // Left empty if the expected window never comes, so the EXPECT_EQs below fail instead of
        // comparing stale values.
        std::optional<QPageLayout::Orientation> dialog;
        std::optional<QPageLayout::Orientation> previewed;
        int pages = 0;
        // The first scripted step answers the modal print dialog that PrintTable opens. Rejecting
        // it means nothing is printed.
        modal.Then([&](QWidget* window) {
            auto* print = qobject_cast<QPrintDialog*>(window);
            // qobject_cast yields null if the modal window is some other kind; the ASSERT then
            // ends only this lambda, and the failure is recorded.
            ASSERT_NE(print, nullptr) << window->metaObject()->className();
            dialog = print->printer()->pageLayout().orientation();
            print->reject();
        });
        c.page->PrintTable();
        // The second step is queued only after PrintTable returns, so it answers the preview
        // window of PreviewTable, not the print dialog.
        modal.Then([&](QWidget* window) {
            auto* preview = window->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr) << window->metaObject()->className();
            previewed = preview->orientation();
            pages = preview->pageCount();
            window->close();
        });
        c.page->PreviewTable();
        // Done confirms both scripted windows were met.
        ASSERT_TRUE(modal.Done());
        EXPECT_EQ(dialog, c.orientation);
        EXPECT_EQ(previewed, c.orientation);
        EXPECT_GE(pages, 1);
        // No modal window appeared that the script did not expect.
        EXPECT_TRUE(modal.unexpected.empty());
    }
}

TEST_F(ArchivePages, ALostLineAndTablesOfOtherPagesLeaveThePageAsItWas) {
    // The first read whole (70 frames), the second loses the line at entry 10.
    StartSim({"--archive", "full", "--baud", "0", "--faults", "none*94,no-reply*"});
    state_.ReadPage();
    // Saved after a whole first read, to prove the failed second read leaves the page unchanged.
    const Rows before = Shown(state_);
    ui_.grid = &state_.Grid();
    try {
        // The second read must throw TError; reaching the next line means it did not.
        state_.ReadPage();
        ADD_FAILURE() << "no error";
    } catch (const tsk::TError& e) {
        EXPECT_STREQ(e.what(), "Нет связи с электросчетчиком");
    }
    // Rows 1 to 11 were each marked alone before the line was lost; none after.
    EXPECT_EQ(ui_.yellowRows, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Shown(state_), before);
    EXPECT_EQ(state_.Archive().RowBeingRead(), tsk::kNoArchiveRow);

    // The error archive's file on the external-action page, a configuration table, a file cut short.
    const std::string errorsFile = dir_.File("QAS.txt");
    // The error archive's file, written from the first read, is reused below for three of the
    // failing loads.
    state_.SaveToFile(QString::fromStdString(errorsFile));
    const std::string configFile = dir_.File("QCF.txt");
    WriteCp1251Lines(configFile,
                     {"Конфигурация контроллера", "", "+---------+---------+", "|Параметр |Значение |",
                      "+---------+---------+", "|Адрес    |5        |", "+---------+---------+", ""});
    // Cut after the border line under row 11, and inside the row after it.
    std::vector<std::string> cut = ReadCp1251Lines(errorsFile);
    cut.resize(32);
    const std::string shortTable = dir_.File("QAS-short.txt");
    WriteCp1251Lines(shortTable, cut);
    cut.resize(33);
    cut.back().resize(12);
    const std::string cutFile = dir_.File("QAS-cut.txt");
    WriteCp1251Lines(cutFile, cut);

    const Rows correctBefore = Shown(correct_);
    struct Case {
        TFrameArhiv* page;
        std::string file;
        std::string message;
    };
    // Each case must fail with its own message. The error file on the external-action page is
    // rejected by title. The configuration table, the shortened table and the cut table are each
    // rejected as not holding the error archive. A name that does not exist reports the path.
    const Case cases[] = {
        {&correct_, errorsFile, "Файл не содержит таблицу «Архив внешних воздействий»"},
        {&state_, configFile, "Файл не содержит таблицу «Архив ошибок»"},
        {&state_, shortTable, "Файл не содержит таблицу «Архив ошибок»"},
        {&state_, cutFile, "Файл не содержит таблицу «Архив ошибок»"},
        {&state_, dir_.File("missing.txt"), "Файл не найден: " + dir_.File("missing.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Every load must throw TError; the catch compares the message, and any load that returns
        // is a failure.
        try {
            c.page->LoadFromFile(QString::fromStdString(c.file));
            ADD_FAILURE() << "loaded";
        } catch (const tsk::TError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // No failed load changed either page, not even the page that was not the target.
    EXPECT_EQ(Shown(state_), before);
    EXPECT_EQ(Shown(correct_), correctBefore);
}

}  // namespace
