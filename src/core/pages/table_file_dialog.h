#pragma once
// What the window's file dialogs for table files show. A page's short name ("QCF", "GSM", ...) prefixes the
// file names.
#include <string>
#include <vector>

namespace tsk {

struct TTableFileDialog {
    std::string title;
    std::string filterName;
    std::vector<std::string> patterns;  // file name patterns of the filter
    std::string defaultSuffix;          // added to a name typed without one; empty when opening
    std::string initialName;            // empty when opening
};

// Overwrite prompt on. The initial name is the short name and the serial number; the serial number comes
// from the device, so blanks around it are dropped and characters a file name cannot hold become "_".
TTableFileDialog TableSaveDialog(const std::string& shortName, const std::string& serialNumber);

// The spreadsheet form of the same tables: an .xlsx workbook, named as the text file is.
TTableFileDialog WorkbookSaveDialog(const std::string& shortName, const std::string& serialNumber);

// The file must exist. ".kzt" files are tables of older versions.
TTableFileDialog TableOpenDialog(const std::string& shortName);

}  // namespace tsk
