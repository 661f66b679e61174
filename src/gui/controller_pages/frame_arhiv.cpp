/*
 * Owns the archive of one kind and a grid that shows it; the archive's change callback refreshes
 * the grid. ReadPage() reads through the device and raises a reported error when the read refuses.
 * Saving and printing build a table from the records, sized from the grid on screen. Loading
 * parses such a table back into records.
 */
#include "gui/controller_pages/frame_arhiv.h"

#include <QVBoxLayout>

#include "core/controller_pages/archive_table.h"
#include "core/controller_pages/controller_check.h"
#include "core/error.h"
#include "gui/controller_pages/archive_grid.h"

namespace tsk::gui {
namespace {

const TPageCommand kArchiveCommands[] = {
    {"SaveToFile", "Сохранить архив в файле"},
    {"SaveToXLS", "Сохранить архив в Excel"},
    {"PrintTable", "Печать архива"},
};

}  // namespace

TFrameArhiv::TFrameArhiv(TActionList& actions, tsk::TDevice& device, const tsk::TArchiveKind& kind,
                         QWidget* parent)
    : TFrameBase(actions, kArchiveCommands, parent), device_(device), archive_(kind) {
    SetSupported({kPageRead});
    SetShortName(QString::fromUtf8(kind.shortName));
    SetWidePrint(true);
    grid_ = new TArchiveGrid(archive_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    // The callback refreshes the grid that the constructor created above.
    archive_.SetOnChange([this] { grid_->Refresh(); });
}

QString TFrameArhiv::GetTitle() const { return QStringLiteral("Архив"); }

void TFrameArhiv::ReadPage() {
    // Not a controller: the user was told; a macro must not go on as if the archive had been read.
    if (!archive_.Read(device_)) throw TReportedError(kOnlyControllersText);
}

TGridModel TFrameArhiv::Table() const {
    TGridModel table = tsk::ArchiveTable(archive_.Records(), archive_.Kind());
    // Width taken from the grid on screen, including its date column, so the file and the print
    // match what the user sees.
    tsk::SetArchiveTableWidths(table, grid_->width(), grid_->columnWidth(0));
    return table;
}

void TFrameArhiv::SaveToFile(const QString& fileName) { SaveGridsToText(fileName, Table()); }

void TFrameArhiv::SaveToXLS(const QString& fileName) { SaveGridsToXLS(fileName, Table()); }

void TFrameArhiv::PrintTable() {
    const TGridModel table = Table();
    PrintGrids(table);
}

void TFrameArhiv::LoadFromFile(const QString& fileName) {
    TGridModel table;
    // If loading fails, the page keeps its current records.
    if (!LoadGridsFromText(fileName, table)) return;
    archive_.SetRecords(tsk::ArchiveRecordsFromTable(table, archive_.Kind()));
}

}  // namespace tsk::gui
