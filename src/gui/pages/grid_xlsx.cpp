/*
 * Writes one to three grids into an .xlsx workbook with libxlsxwriter, one sheet per grid.
 * AddSheet lays out each sheet: the title in bold on row 0, four label and value lines on rows 1
 * to 4, an empty row 5, and the grid from row 6, with column widths taken from the longest text.
 * SaveGridsToXlsx first creates a temporary file beside the target, then builds the workbook into
 * it, closes it and renames it over the path. Every failure after the temporary exists removes it
 * and raises a TError worded by WriteError.
 */
#include "gui/pages/grid_xlsx.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/pages/stamp_time.h"

namespace tsk::gui {
namespace {

// Identity lines as the text file words them.
constexpr const char* kTypeLabel = "Тип прибора:";
constexpr const char* kSerialLabel = "Зав. номер:";
constexpr const char* kUserLabel = "Номер пользователя:";
constexpr const char* kTimeLabel = "Дата и время записи:";
constexpr int kHeaderRows = 6;  // title, four identity lines, an empty row
constexpr double kMinColumnWidth = 8;
constexpr double kMaxColumnWidth = 60;

// Counts UTF-8 characters by skipping the continuation bytes (10xxxxxx): "Тип" is 6 bytes but
// counts as 3, so Cyrillic text does not get double-width columns.
size_t CharCount(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TError WriteError(const std::string& path, const std::string& reason) {
    return TError("Ошибка записи файла " + path + ": " + reason);
}

void AddSheet(lxw_workbook* book, int number, const TTableFileHeader& header, const TGridModel& grid,
              lxw_format* bold) {
    const std::string name = "Таблица " + std::to_string(number);
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
    // This TError is caught in SaveGridsToXlsx and replaced by the general write error for the
    // path.
    if (!sheet) throw TError("sheet");
    worksheet_write_string(sheet, 0, 0, header.title.c_str(), bold);
    const std::pair<const char*, std::string> lines[] = {
        {kTypeLabel, header.identity.deviceType},
        {kSerialLabel, header.identity.serialNumber},
        {kUserLabel, header.identity.userNumber},
        {kTimeLabel, FormatStampTime(header.time)},
    };
    // The identity lines take rows 1 to 4; row 5 stays empty because the grid starts at
    // kHeaderRows.
    lxw_row_t row = 1;
    for (const auto& [label, value] : lines) {
        worksheet_write_string(sheet, row, 0, label, nullptr);
        worksheet_write_string(sheet, row, 1, value.c_str(), nullptr);
        ++row;
    }
    // One width per grid column, kept as the largest character count seen in that column over all
    // rows.
    std::vector<size_t> widths(static_cast<size_t>(grid.ColCount()), 0);
    for (int r = 0; r < grid.RowCount(); ++r) {
        // The first row holds the column titles.
        lxw_format* format = r == 0 || grid.RowBold(r) ? bold : nullptr;
        for (int c = 0; c < grid.ColCount(); ++c) {
            const std::string& text = grid.Cell(r, c);
            // Grid row r goes to sheet row kHeaderRows + r, so grid row 0 lands on sheet row 6.
            worksheet_write_string(sheet, static_cast<lxw_row_t>(kHeaderRows + r), static_cast<lxw_col_t>(c),
                                   text.c_str(), format);
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], CharCount(text));
        }
    }
    for (size_t c = 0; c < widths.size(); ++c) {
        // The two added characters are padding. For example, a longest text of 10 characters gives
        // 12, one of 3 characters gives 5 and is raised to 8, and one of 100 characters is cut to
        // 60.
        const double width = std::clamp(static_cast<double>(widths[c]) + 2, kMinColumnWidth, kMaxColumnWidth);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
    }
    // Freezing at row 7 keeps rows 0 to 6 in view while scrolling: the title, the identity lines
    // and the grid's column titles.
    worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(kHeaderRows + 1), 0);
}

}  // namespace

void SaveGridsToXlsx(const std::string& path, const TTableFileHeader& header, const TGridModel& grid1,
                     const TGridModel* grid2, const TGridModel* grid3) {
    // Beside the target, so that the rename cannot cross file systems; a name no user gives a workbook.
    const std::string temporary = path + ".tsk550-" + std::to_string(getpid()) + ".tmp";
    // Made here first: the library would print its own note of a folder it cannot write to standard error.
    if (const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); fd >= 0) {
        ::close(fd);
    } else {
        throw WriteError(path, std::generic_category().message(errno));
    }
    // The options are zero-initialized. With constant_memory off, the library keeps every cell
    // until close, so rows do not have to be written in order.
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
    if (!book) throw WriteError(path, "недостаточно памяти");
    try {
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        AddSheet(book, 1, header, grid1, bold);
        if (grid2) AddSheet(book, 2, header, *grid2, bold);
        if (grid3) AddSheet(book, 3, header, *grid3, bold);
    } catch (const TError&) {
        // Closing also frees the book. It must come before the temporary file is removed, because
        // the library writes that file at close.
        workbook_close(book);
        std::remove(temporary.c_str());
        throw WriteError(path, "не удалось составить книгу");
    }
    // The file itself is produced only here, so disk and permission failures show up as the result
    // of the close.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        // Creating the file is what fails in a folder the user may not write: say it as the system does.
        const int error = errno;
        std::remove(temporary.c_str());
        const std::string reason = closed == LXW_ERROR_CREATING_XLSX_FILE && error != 0
                                       ? std::generic_category().message(error)
                                       : std::string(lxw_strerror(closed));
        throw WriteError(path, reason);
    }
    // The target is touched only by this rename. If the rename fails, the temporary is removed and
    // the old file stays as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw WriteError(path, std::generic_category().message(error));
    }
}

}  // namespace tsk::gui
