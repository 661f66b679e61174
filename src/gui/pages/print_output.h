#pragma once
// Where print jobs go when nobody sits at the screen (the batch mode): PDF files instead of a printer.
// Used from the window's thread only.
#include <QString>

namespace tsk::gui {

// An empty path sends jobs to the printers again. Setting a path starts the numbering anew.
void SetPrintOutputFile(const QString& path);
bool PrintsToFile();

// The file for the next job: the path itself for the first job, then "name-2.pdf", "name-3.pdf"..., so
// that a macro printing once per device keeps every report.
QString NextPrintOutputFile();

}  // namespace tsk::gui
