// The spreadsheet export: a real .xlsx workbook read back with unzip, and a target the user may not write.
#include "gui/pages/grid_xlsx.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/error.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

std::string Member(const std::string& book, const std::string& member) {
    return RunProgram({"/usr/bin/unzip", "-p", book, member}, "/tmp").out;
}

TEST(GridXlsx, OneSheetPerTableUnderTheIdentityAndNothingLostWhenTheFolderIsReadOnly) {
    TTempFolder dir;
    tsk::TGridModel first(2, 3);
    first.SetRow(0, {"Параметр", "Значение"});
    first.SetRow(1, {"     Контроллер", ""});
    first.SetRow(2, {"Сетевой адрес", "17"});
    first.SetRowBold(1, true);
    tsk::TGridModel second(1, 2);
    second.SetRow(0, {"Ошибка EEPROM 0"});
    const tsk::TTableFileHeader header{
        "Конфигурация контроллера", {"ТСК-550 GSM", "0012345678", "KV-00017"}, 45000.5};
    const std::string book = dir.File("config.xlsx");
    tsk::gui::SaveGridsToXlsx(book, header, first, &second);

    const std::string strings = Member(book, "xl/sharedStrings.xml");
    for (const char* text :
         {"Конфигурация контроллера", "Тип прибора:", "ТСК-550 GSM", "Зав. номер:", "0012345678",
          "Дата и время записи:", "15-03-23 12:00", "Сетевой адрес", "Ошибка EEPROM 0"}) {
        EXPECT_NE(strings.find(text), std::string::npos) << text << "\n" << strings;
    }
    EXPECT_NE(Member(book, "xl/workbook.xml").find("Таблица 2"), std::string::npos);
    EXPECT_FALSE(Member(book, "xl/worksheets/sheet2.xml").empty());

    // A folder the user may not write (root writes anywhere: a folder that is not there stands in).
    const std::string locked = dir.File("locked");
    mkdir(locked.c_str(), 0555);
    const bool root = geteuid() == 0;
    const std::string target = root ? dir.File("no folder/config.xlsx") : locked + "/config.xlsx";
    try {
        tsk::gui::SaveGridsToXlsx(target, header, first);
        ADD_FAILURE() << "written";
    } catch (const tsk::TError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Ошибка записи файла " + target + ": ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(FileExists(target));
    // The old workbook is replaced only whole: a failed save beside it leaves it as it was.
    chmod(dir.Path().c_str(), 0555);
    if (!root) {
        EXPECT_THROW(tsk::gui::SaveGridsToXlsx(book, header, second), tsk::TError);
        EXPECT_NE(Member(book, "xl/sharedStrings.xml").find("Сетевой адрес"), std::string::npos);
    }
    chmod(dir.Path().c_str(), 0755);
}

}  // namespace
