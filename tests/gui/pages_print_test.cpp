// The printed report of page tables, read back from real PDF files: what is on which page, and what a
// printer that cannot print does.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/pages/grid_model.h"
#include "core/pages/identity.h"
#include "gui/pages/grid_print.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;
using tsk::TGridModel;

namespace {

const tsk::TIdentity kDevice{"ТСК-550", "0012345678", "77"};
// 2023-03-15 12:34
constexpr tsk::TDateTime kPrintTime = 45000.0 + (12 * 60 + 34) / 1440.0;

// The text of each page of the file.
std::vector<std::string> PdfPages(const std::string& path) {
    // With "-" as the output, pdftotext writes the text to standard output, and -layout keeps the
    // columns of each line together. A failed run is reported but still returns whatever pages
    // were read.
    const RunResult run = RunProgram({"/usr/bin/pdftotext", "-layout", path, "-"}, "/tmp");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> pages;
    size_t from = 0;
    // pdftotext ends every page with a form feed, so each '\f' closes one page. Any text after the
    // last form feed is not kept.
    for (size_t ff; (ff = run.out.find('\f', from)) != std::string::npos; from = ff + 1) {
        pages.push_back(run.out.substr(from, ff - from));
    }
    return pages;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes after the end of each match, so matches are counted without overlap. For
    // example, "aa" counts once in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TGridModel Grid(const std::vector<std::vector<std::string>>& rows) {
    // The first row sets the column count and the number of rows sets the row count, so rows must
    // not be empty. Every row is then copied in whole.
    TGridModel grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) grid.SetRow(static_cast<int>(r), rows[r]);
    return grid;
}

TEST(PagesPrint, TheReportHoldsTitleIdentityTimeAndEveryTable) {
    TTempFolder dir;
    const std::string path = dir.File("report.pdf");
    const TGridModel first = Grid({{"Параметр", "Значение"}, {"Сетевой адрес", "17"}, {"Скорость", "9600"}});
    TGridModel second = Grid({{"Канал", "APN"}, {"1", "internet.mts.ru"}});
    // The second table gets a tag of 3 before it is printed; nothing below checks how the tag
    // shows.
    second.SetTag(3);

    // The second table is passed by pointer beside the first. This test expects it after the first
    // table.
    PrintGridsToPdf(QString::fromStdString(path), QStringLiteral("Конфигурация контроллера"), kDevice,
                    kPrintTime, first, &second);

    const auto pages = PdfPages(path);
    // Three short rows and two more fit on one page, so every check below reads that single page.
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    for (const char* expected :
         {"Конфигурация контроллера", "Тип прибора:", "ТСК-550", "Зав. номер:", "0012345678",
          "Номер пользователя:", "77", "Дата и время печати:", "15-03-23 12:34", "Параметр", "Сетевой адрес",
          "9600", "Канал", "APN", "internet.mts.ru"}) {
        EXPECT_TRUE(Has(text, expected)) << expected << "\n" << text;
    }
    // Top to bottom: title, identity, then the tables in order.
    EXPECT_LT(text.find("Конфигурация"), text.find("Тип прибора:"));
    // The find() positions order the blocks: the identity, which ends with the print time, must
    // come before the first table's body.
    EXPECT_LT(text.find("Дата и время печати:"), text.find("Сетевой адрес"));
    EXPECT_LT(text.find("Скорость"), text.find("internet.mts.ru"));
}

TEST(PagesPrint, ALongTableGoesOnOverSeveralPagesWithoutRepeatingItsHeader) {
    TTempFolder dir;
    const std::string path = dir.File("long.pdf");
    std::vector<std::vector<std::string>> rows{{"Номер", "Запись архива"}};
    for (int r = 1; r <= 300; ++r)
        rows.push_back({std::to_string(r), "запись-" + std::to_string(r) + "-конец"});
    const TGridModel grid = Grid(rows);

    PrintGridsToPdf(QString::fromStdString(path), QStringLiteral("Архив"), kDevice, kPrintTime, grid);

    const auto pages = PdfPages(path);
    // Three hundred rows, plus the title and identity, need at least four pages.
    ASSERT_GE(pages.size(), 4u);
    std::string all;
    for (const auto& page : pages) all += page;
    // The header text and the identity each appear once in the whole file, so neither is repeated
    // on the following pages.
    EXPECT_EQ(Count(all, "Запись архива"), 1u);
    EXPECT_EQ(Count(all, "Тип прибора:"), 1u);
    for (int r = 1; r <= 300; ++r) {
        EXPECT_EQ(Count(all, "запись-" + std::to_string(r) + "-конец"), 1u) << r;
    }
    // Rows keep their order and every page carries its share.
    EXPECT_TRUE(Has(pages.front(), "запись-1-конец"));
    EXPECT_TRUE(Has(pages.back(), "запись-300-конец"));
    // Every page carries at least 20 rows, so no page is left holding only a tail of the table.
    for (const auto& page : pages) EXPECT_GE(Count(page, "-конец"), 20u);
}

TEST(PagesPrint, APrinterThatCannotWriteGivesThePrintErrorAndNoFile) {
    TTempFolder dir;
    const TGridModel grid = Grid({{"a"}});
    // The three failing outputs are a file inside a folder that does not exist, the temporary
    // folder itself and an empty path.
    const std::string cases[] = {dir.File("missing folder/report.pdf"), dir.Path(), ""};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        try {
            PrintGridsToPdf(QString::fromStdString(path), QStringLiteral("Отчёт"), kDevice, kPrintTime, grid);
            ADD_FAILURE() << "printed";
        } catch (const tsk::TError& e) {
            const std::string text = e.what();
            // rfind with position 0 only matches at the start, so this checks that the message
            // begins with the print error text.
            EXPECT_EQ(text.rfind("Ошибка печати", 0), 0u) << text;
            // An empty path can't be looked for in the message, since find("") matches anywhere.
            if (!path.empty()) {
                EXPECT_TRUE(Has(text, path)) << text;
            }
        }
    }
    // A failed print must not create the missing folder as a side effect.
    EXPECT_FALSE(FileExists(dir.File("missing folder")));
}

}  // namespace
