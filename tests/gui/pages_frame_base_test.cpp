// The page base: which window commands a page shows, and the table file and printing services a page
// with two tables gets from it, each headed by the identity that ReadHash refreshes first.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/error.h"
#include "core/pages/identity.h"
#include "core/pages/stamp_time.h"
#include "gui/pages/frame_base.h"
#include "gui/pages/grid_view.h"
#include "gui/pages/print_output.h"
#include "gui/common/action_list.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;
using tsk::TGridModel;

namespace {

// The identity the default ReadHash handler installs. A saved file shows its three fields under
// the type, serial-number and user-number headings, and the dialog test expects its serial number
// in the offered file name.
const tsk::TIdentity kDevice{"ТСК-550", "0012345678", "77"};
// The identity set before each test. Finding its type in a file or a print proves the page went on
// after ReadHash failed to replace it.
const tsk::TIdentity kOlder{"прежний тип", "111", "222"};

// The page's own captions for three window commands, looked up in the action list by name.
// Activate shows them under these captions, as the last test checks.
const TPageCommand kTableCommands[] = {
    {"SaveToFile", "Сохранить таблицы в файле"},
    {"LoadFromFile", "Загрузить таблицы из файла"},
    {"PrintTable", "Печать таблиц"},
};

// A page as the device pages are made: two tables, saved, loaded and printed through the base's services.
class TablePage : public TFrameBase {
   public:
    // Supports reading and writing. The short name "TST" joins the serial number in the file name
    // the save dialog offers, giving "TST0012345678.txt" with kDevice.
    explicit TablePage(TActionList& actions) : TFrameBase(actions, kTableCommands) {
        SetSupported({kPageRead, kPageWrite});
        SetShortName(QStringLiteral("TST"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QString GetTitle() const override { return QStringLiteral("Тестовая страница"); }
    // Both grids go to the base's writer, which refreshes the identity through ReadHash first; the
    // save test counts exactly one run.
    void SaveToFile(const QString& fileName) override {
        SaveGridsToText(fileName, first->Grid(), &second->Grid());
    }
    // loaded is false when the base filled nothing, for example after a cancelled dialog. The
    // views reload only on success, so grid and view stay as they were. Errors thrown by the
    // loader are not caught here and reach the caller.
    void LoadFromFile(const QString& fileName) override {
        loaded = LoadGridsFromText(fileName, first->Grid(), &second->Grid());
        if (!loaded) return;
        first->Reload();
        second->Reload();
    }
    // The base runs ReadHash before printing. It prints through the print dialog, or into a file
    // once SetPrintOutputFile has named one.
    void PrintTable() override { PrintGrids(first->Grid(), &second->Grid()); }

    // Default member initializers run before the constructor body, so both views already exist
    // when the layout adds them.
    TGridView* first = new TGridView(this);
    TGridView* second = new TGridView(this);
    bool loaded = false;
};

// Rows must hold at least one row, since its width sets the column count. For example
// {{"N","Значение"},{"1","  abc "},{"2",""}} gives 3 rows of 2 columns. The view shows nothing new
// until Reload.
void Fill(TGridModel& grid, const std::vector<std::vector<std::string>>& rows) {
    grid.SetRowCount(static_cast<int>(rows.size()));
    grid.SetColCount(static_cast<int>(rows.front().size()));
    for (size_t r = 0; r < rows.size(); ++r) grid.SetRow(static_cast<int>(r), rows[r]);
}

// Reads the grid model itself, not what the view shows; Shown below gives the other side for
// comparison.
std::vector<std::vector<std::string>> Cells(const TGridModel& grid) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.Row(r));
    return rows;
}

// What the view shows, to compare with the grid it wraps.
std::vector<std::vector<std::string>> Shown(const TGridView& view) {
    // Reads the Qt model's display data cell by cell, so a grid changed without Reload differs
    // from this result.
    const auto& model = view.Model();
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            rows[static_cast<size_t>(r)].push_back(model.index(r, c).data().toString().toStdString());
        }
    }
    return rows;
}

// Table files are written in windows-1251. Decoding them and converting back to UTF-8 lets the
// tests compare against the UTF-8 literals in this file.
std::string Cp1251File(const std::string& path) {
    QStringDecoder decode("windows-1251");
    return QString(decode(QByteArray::fromStdString(ReadBytes(path)))).toStdString();
}

// pdftotext with "-" writes the extracted text to standard output. A nonzero exit is reported with
// its stderr, but the output is returned anyway.
std::string PdfText(const std::string& path) {
    const RunResult run = RunProgram({"/usr/bin/pdftotext", "-layout", path, "-"}, "/tmp");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Member order matters: owner_ must exist before actions_, and actions_ before page_, whose
// constructor registers its commands there. The ReadHash handler counts each run and then calls
// readHash_, so a test can swap that function before acting.
class PagesFrameBase : public ::testing::Test {
   protected:
    PagesFrameBase() : actions_(&owner_) {
        actions_.SetHandler(QStringLiteral("ReadHash"), [this](TAction& action) {
            ++readHashRuns_;
            readHash_(action);
        });
        // Every test starts from kOlder, so output that was not refreshed is recognisable.
        tsk::SetIdentity(kOlder);
        // The padded "  abc " shows trimming on save and load; the empty cell checks that blank
        // cells keep their column.
        Fill(page_.first->Grid(), {{"N", "Значение"}, {"1", "  abc "}, {"2", ""}});
        Fill(page_.second->Grid(), {{"Канал", "Режим", "Адрес"}, {"1", "GPRS", "10.0.0.1"}});
        page_.first->Reload();
        page_.second->Reload();
    }
    // Clears the batch print target and the identity so the next test starts with the print dialog
    // and no identity. Any window the script did not expect is reported.
    ~PagesFrameBase() override {
        SetPrintOutputFile({});
        tsk::SetIdentity({});
        EXPECT_TRUE(modal_.unexpected.empty())
            << "unexpected window: " << modal_.unexpected.front().toStdString();
    }

    QWidget owner_;
    TActionList actions_;
    TablePage page_{actions_};
    TTempFolder dir_;
    ModalScript modal_;
    int readHashRuns_ = 0;
    // The device on the line answers by default.
    std::function<void(TAction&)> readHash_ = [](TAction&) { tsk::SetIdentity(kDevice); };
};

TEST_F(PagesFrameBase, SavesTheTableFileOverTheOldOneAndLoadsItBack) {
    const std::string path = dir_.File("table.txt");
    // A longer existing file: if saving did not truncate it, the trailing 'x' bytes would survive
    // and the text would not match.
    WriteBytes(path, "an older file, longer than the new one will be " + std::string(4000, 'x'));

    const tsk::TDateTime before = tsk::NowDateTime();
    page_.SaveToFile(QString::fromStdString(path));
    const tsk::TDateTime after = tsk::NowDateTime();

    EXPECT_EQ(readHashRuns_, 1);
    const std::string text = Cp1251File(path);
    // Each column is as wide as its longest trimmed cell plus one space. For example "Значение"
    // has 8 letters, giving 9 dashes; "Канал" has 5, giving 6; "N" has 1, giving 2. The cell "
    // abc " is written as "abc". Lines end in CRLF, and each table is followed by a blank line.
    const auto expected = [](const std::string& stamp) {
        return "Тестовая страница\r\n"
               "\r\n"
               "Тип прибора:         ТСК-550\r\n"
               "Зав. номер:          0012345678\r\n"
               "Номер пользователя:  77\r\n"
               "Дата и время записи: " +
               stamp +
               "\r\n"
               "\r\n"
               "+--+---------+\r\n"
               "|N |Значение |\r\n"
               "+--+---------+\r\n"
               "|1 |abc      |\r\n"
               "+--+---------+\r\n"
               "|2 |         |\r\n"
               "+--+---------+\r\n"
               "\r\n"
               "+------+------+---------+\r\n"
               "|Канал |Режим |Адрес    |\r\n"
               "+------+------+---------+\r\n"
               "|1     |GPRS  |10.0.0.1 |\r\n"
               "+------+------+---------+\r\n"
               "\r\n";
    };
    // The minute may turn while saving.
    if (text != expected(tsk::FormatStampTime(after))) {
        EXPECT_EQ(text, expected(tsk::FormatStampTime(before)));
    }

    // A copy of the second grid is kept. Both grids are then refilled with other shapes (1×1 and
    // 3×2), so loading has to restore row and column counts as well as text.
    const auto second = Cells(page_.second->Grid());
    Fill(page_.first->Grid(), {{"другое"}});
    Fill(page_.second->Grid(), {{"x", "y"}, {"z", "w"}, {"u", "v"}});
    page_.first->Reload();
    page_.second->Reload();

    page_.LoadFromFile(QString::fromStdString(path));
    EXPECT_TRUE(page_.loaded);
    // Cells come back as the file holds them: trimmed.
    EXPECT_EQ(Cells(page_.first->Grid()),
              (std::vector<std::vector<std::string>>{{"N", "Значение"}, {"1", "abc"}, {"2", ""}}));
    EXPECT_EQ(Cells(page_.second->Grid()), second);
    // A view equal to its grid shows that LoadFromFile reloaded both views after filling them.
    EXPECT_EQ(Shown(*page_.first), Cells(page_.first->Grid()));
    EXPECT_EQ(Shown(*page_.second), second);
    EXPECT_EQ(readHashRuns_, 1);  // loading needs no identity
}

TEST_F(PagesFrameBase, FileErrorsReachTheCaller) {
    // Saving into a missing folder and loading a missing file both throw. The first view still
    // shows the untrimmed cell, so nothing was reloaded.
    EXPECT_THROW(page_.SaveToFile(QString::fromStdString(dir_.File("missing/table.txt"))), tsk::TError);
    EXPECT_THROW(page_.LoadFromFile(QString::fromStdString(dir_.File("missing.txt"))), tsk::TError);
    EXPECT_EQ(Shown(*page_.first)[1][1], "  abc ");
}

// ReadHash fails in both ways a command can: by raising, or by reporting a failure in its result.
TEST_F(PagesFrameBase, AFailingReadHashStopsNeitherSavingNorPrinting) {
    // A fresh pair of file names for each failure keeps the second pass from reading what the
    // first wrote.
    const std::function<void(TAction&)> failures[] = {
        [](TAction&) { throw tsk::TError("Нет связи"); },
        [](TAction& action) { action.SetResult(-1); },
    };
    int run = 0;
    for (const auto& failure : failures) {
        SCOPED_TRACE(run);
        readHash_ = failure;
        const std::string table = dir_.File("table" + std::to_string(run) + ".txt");
        const std::string pdf = dir_.File("print" + std::to_string(run) + ".pdf");
        ++run;

        // The identity stays kOlder because the failed ReadHash did not replace it, yet the file
        // is still written.
        page_.SaveToFile(QString::fromStdString(table));
        EXPECT_NE(Cp1251File(table).find("Тип прибора:         прежний тип\r\n"), std::string::npos);

        SetPrintOutputFile(QString::fromStdString(pdf));
        page_.PrintTable();
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find("прежний тип"), std::string::npos) << text;
        EXPECT_NE(text.find("10.0.0.1"), std::string::npos) << text;
    }
    // Two failures, each with one save and one print: 4 runs.
    EXPECT_EQ(readHashRuns_, 4);
}

TEST_F(PagesFrameBase, PrintsInTheBatchModeIntoNumberedFilesAfterReadHash) {
    // Printing twice into one target: the first keeps the plain name, the second gets "-2" before
    // the extension. Each print ran ReadHash, so both show kDevice.
    SetPrintOutputFile(QString::fromStdString(dir_.File("report.pdf")));
    page_.PrintTable();
    page_.PrintTable();
    EXPECT_EQ(readHashRuns_, 2);
    for (const char* name : {"report.pdf", "report-2.pdf"}) {
        const std::string text = PdfText(dir_.File(name));
        EXPECT_NE(text.find("Тестовая страница"), std::string::npos) << name;
        EXPECT_NE(text.find("ТСК-550"), std::string::npos) << text;  // what ReadHash just read
        EXPECT_EQ(text.find("прежний тип"), std::string::npos) << text;
    }

    // The error text must start with "Ошибка печати"; rfind at position 0 is a prefix test.
    SetPrintOutputFile(QString::fromStdString(dir_.File("no folder/report.pdf")));
    try {
        page_.PrintTable();
        ADD_FAILURE() << "printed into a missing folder";
    } catch (const tsk::TError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Ошибка печати", 0), 0u) << e.what();
    }
}

TEST_F(PagesFrameBase, DialogsAskForTheFileAndCancelLeavesEverythingAsItWas) {
    // Answering Qt's own save dialog from a timer does not reliably reach the name chosen on the offscreen
    // platform (the accepted name comes back empty on some runs); the dialog texts are checked here
    // once that answer is made deterministic.
    GTEST_SKIP() << "offscreen QFileDialog answer is not deterministic yet";
    const QString chosen = QString::fromStdString(dir_.File("chosen"));
    // The script answers three file dialogs in order. The first save dialog is rejected, the
    // second is accepted with a name that has no extension, and the load dialog is rejected.
    modal_
        .Then([](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сохранение таблицы"));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            // The serial number just read names the file.
            EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/TST0012345678.txt")))
                << dialog->selectedFiles().value(0).toStdString();
            dialog->reject();
        })
        .Then([chosen](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(chosen);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept() is protected
        })
        .Then([](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Загрузка таблицы"));
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_TRUE(dialog->nameFilters().value(0).startsWith(QStringLiteral("Таблица электросчетчика")));
            dialog->reject();
        });

    // ReadHash runs even though the dialog is cancelled, because the serial number it reads names
    // the offered file.
    page_.SaveToFile(QString());
    EXPECT_EQ(readHashRuns_, 1);
    page_.SaveToFile(QString());
    EXPECT_TRUE(FileExists(dir_.File("chosen.txt")));  // the default extension is added
    page_.LoadFromFile(QString());
    EXPECT_FALSE(page_.loaded);
    EXPECT_EQ(Cells(page_.first->Grid())[1][1], "  abc ");
    EXPECT_TRUE(modal_.Done());
}

TEST_F(PagesFrameBase, PrintDialogCancelPrintsNothingAndPreviewShowsEveryPage) {
    // Closing the print dialog counts as a cancel: nothing is printed, but ReadHash already ran
    // once.
    modal_.Then([](QWidget* window) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(window), nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Печать"));
        window->close();
    });
    page_.PrintTable();
    EXPECT_EQ(readHashRuns_, 1);

    // 200 data rows make the table span at least three printed pages. The preview also runs
    // ReadHash, which brings the count to 2.
    std::vector<std::vector<std::string>> rows{{"N", "Значение"}};
    for (int r = 1; r <= 200; ++r) rows.push_back({std::to_string(r), "строка " + std::to_string(r)});
    Fill(page_.first->Grid(), rows);
    int pages = 0;
    modal_.Then([&pages](QWidget* window) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(window), nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Предварительный просмотр"));
        // If no preview widget is found, pages stays 0 and the check below fails.
        if (auto* preview = window->findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
        window->close();
    });
    page_.PreviewTable();
    EXPECT_GE(pages, 3);
    EXPECT_EQ(readHashRuns_, 2);
    EXPECT_TRUE(modal_.Done());
}

// The state one named action should have after a page is activated.
struct ActionState {
    const char* name;
    bool visible;
    bool enabled;
    const char* caption;  // nullptr: not checked
};

// A missing action fails the ASSERT and leaves this helper, skipping the remaining entries.
void ExpectActions(const TActionList& actions, const std::vector<ActionState>& expected) {
    for (const ActionState& e : expected) {
        SCOPED_TRACE(e.name);
        const TAction* action = actions.Find(QString::fromLatin1(e.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Visible(), e.visible);
        EXPECT_EQ(action->Enabled(), e.enabled);
        if (e.caption) {
            EXPECT_EQ(action->Caption(), QString::fromUtf8(e.caption));
        }
    }
}

// A page with no table services of its own: only its supported operations and command list matter
// to Activate.
class PlainPage : public TFrameBase {
   public:
    PlainPage(TActionList& actions, std::initializer_list<int> supported,
              std::span<const TPageCommand> commands)
        : TFrameBase(actions, commands) {
        SetSupported(supported);
    }
};

TEST(PagesActivate, ShowsWhatThePageOffersUnderItsCaptionsAndHidesTheRest) {
    QWidget owner;
    TActionList actions(&owner);
    // A command the window does not want on any page.
    actions[QStringLiteral("LoadFromFile")].SetCategory(QString::fromLatin1(kUnUse));
    // NoSuchAction matches no action in the list, so it shows nowhere, not even in the popup menu.
    const TPageCommand archive[] = {
        {"SaveToFile", "Сохранить архив в файле"},
        {"PrintTable", "Печать архива"},
        {"LoadFromFile", "Загрузить архив"},
        {"NoSuchAction", "Ничего"},
    };
    PlainPage archivePage(actions, {kPageRead}, archive);
    PlainPage configPage(actions, {kPageRead, kPageWrite}, kTableCommands);
    PlainPage emptyPage(actions, {}, {});

    // Read is enabled because the page supports it. Write and Auto stay visible but disabled,
    // SaveToXLS is hidden but enabled, and PrintChart is hidden and disabled.
    archivePage.Activate();
    ExpectActions(actions, {
                               {"SaveToFile", true, true, "Сохранить архив в файле"},
                               {"PrintTable", true, true, "Печать архива"},
                               {"LoadFromFile", false, true, "LoadFromFile"},
                               {"SaveToXLS", false, true, nullptr},
                               {"PrintChart", false, false, nullptr},
                               {"Read", true, true, nullptr},
                               {"Write", true, false, nullptr},
                               {"Auto", true, false, nullptr},
                               {"RepeatLastMacro", true, true, nullptr},
                           });
    // The popup menu holds only the page's shown commands, in the page's order.
    QStringList menu;
    for (QAction* item : archivePage.PopupMenu()->actions()) menu << item->objectName();
    EXPECT_EQ(menu, (QStringList{"SaveToFile", "PrintTable"}));

    // The second page's captions replace the first's. Write becomes enabled because this page
    // supports writing.
    configPage.Activate();
    ExpectActions(actions, {
                               {"SaveToFile", true, true, "Сохранить таблицы в файле"},
                               {"PrintTable", true, true, "Печать таблиц"},
                               {"LoadFromFile", false, true, nullptr},
                               {"Write", true, true, nullptr},
                               {"Auto", true, false, nullptr},
                           });

    // A page with no operations and no commands hides Save and Print again, so the previous page's
    // state does not linger.
    emptyPage.Activate();
    ExpectActions(actions, {
                               {"SaveToFile", false, true, nullptr},
                               {"PrintTable", false, true, nullptr},
                               {"Read", true, false, nullptr},
                               {"Write", true, false, nullptr},
                           });
    EXPECT_TRUE(emptyPage.PopupMenu()->isEmpty());
}

}  // namespace
