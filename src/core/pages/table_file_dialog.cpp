/*
 * Builds the contents of the file dialogs for saving a page's tables as text or as an Excel
 * workbook, and for loading them. The save dialogs name the file after the page's short name and
 * the device's serial number. The workbook dialog reuses the text dialog and swaps only its title,
 * filter and suffix.
 */
#include "core/text/plain_text.h"
#include "core/pages/table_file_dialog.h"

#include <string_view>

#include "core/pages/table_text_format.h"

namespace tsk {
namespace {

constexpr std::string_view kFilterName = "Таблица электросчетчика";

// Turns " 12/34 " into "12_34": Trim drops the outer blanks, then every control byte and every
// character in the list becomes "_".
std::string FileNamePart(std::string_view text) {
    std::string part(Trim(text));
    for (char& c : part) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return part;
}

}  // namespace

TTableFileDialog TableSaveDialog(const std::string& shortName, const std::string& serialNumber) {
    TTableFileDialog d;
    d.title = "Сохранение таблицы";
    // The pattern is shown in capitals in the filter label, but the filter itself matches the
    // lower-case one below.
    d.filterName = std::string(kFilterName) + " (" + shortName + "*.TXT)";
    d.patterns = {shortName + "*.txt"};
    d.defaultSuffix = "txt";
    d.initialName = shortName + FileNamePart(serialNumber);
    return d;
}

TTableFileDialog WorkbookSaveDialog(const std::string& shortName, const std::string& serialNumber) {
    // Starting from the text dialog keeps the same initial name.
    TTableFileDialog d = TableSaveDialog(shortName, serialNumber);
    d.title = "Сохранение таблицы в Excel";
    d.filterName = "Книга Excel (" + shortName + "*.xlsx)";
    d.patterns = {shortName + "*.xlsx"};
    d.defaultSuffix = "xlsx";
    return d;
}

TTableFileDialog TableOpenDialog(const std::string& shortName) {
    TTableFileDialog d;
    d.title = "Загрузка таблицы";
    d.filterName = std::string(kFilterName);
    // One filter covers both extensions, so older files show alongside current ones.
    d.patterns = {shortName + "*.txt", shortName + "*.kzt"};
    return d;
}

}  // namespace tsk
