#pragma once
// The page of one controller event archive: reads its 33 entries, shows them by event kind, saves and
// prints them as a table. The two archives are the pages of frame_quvra_arhiv_state and
// frame_quvra_arhiv_correct.
#include "core/controller_pages/archive_read.h"
#include "gui/pages/frame_base.h"

namespace tsk {
class TDevice;
}

namespace tsk::gui {

class TArchiveGrid;

class TFrameArhiv : public TFrameBase {
    Q_OBJECT
   public:
    void ReadPage() override;
    void SaveToFile(const QString& fileName) override;
    void SaveToXLS(const QString& fileName) override;
    // Not on the page's menu; for macros and for files saved from this page: a table of another page or
    // of the other archive is refused with a message and the page keeps what it shows.
    void LoadFromFile(const QString& fileName) override;
    void PrintTable() override;
    QString GetTitle() const override;

    const tsk::TArchive& Archive() const { return archive_; }
    TArchiveGrid& Grid() const { return *grid_; }
    // The table that goes to the file and the printer, as wide as the grid on screen.
    TGridModel Table() const;

   protected:
    TFrameArhiv(TActionList& actions, tsk::TDevice& device, const tsk::TArchiveKind& kind,
                QWidget* parent = nullptr);

   private:
    tsk::TDevice& device_;
    tsk::TArchive archive_;
    TArchiveGrid* grid_;
};

}  // namespace tsk::gui
