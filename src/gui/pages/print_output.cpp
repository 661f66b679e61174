/*
 * Keeps one process-wide output path and a job counter. SetPrintOutputFile sets both, and each
 * NextPrintOutputFile call numbers one more job.
 */
#include "gui/pages/print_output.h"

#include <QFileInfo>

namespace tsk::gui {
namespace {

QString g_path;
int g_jobs = 0;

}  // namespace

void SetPrintOutputFile(const QString& path) {
    g_path = path;
    g_jobs = 0;
}

bool PrintsToFile() { return !g_path.isEmpty(); }

QString NextPrintOutputFile() {
    if (g_path.isEmpty()) return {};
    // For "out/report.pdf", the first call returns it unchanged and the second returns
    // "out/report-2.pdf". For "out/report", which has no suffix, the second call returns
    // "out/report-2".
    if (++g_jobs == 1) return g_path;
    const QFileInfo info(g_path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? g_path : g_path.left(g_path.size() - suffix.size() - 1);
    const QString number = QStringLiteral("-%1").arg(g_jobs);
    return suffix.isEmpty() ? base + number : base + number + u'.' + suffix;
}

}  // namespace tsk::gui
