#pragma once
// The page "Конфигурация": the controller's configuration and the meter's interface settings as a table of
// named values, read from the devices, partly editable, written back where they differ, and saved to,
// loaded from and printed as a table file.
#include "core/controller_pages/config_rows.h"
#include "core/pages/grid_model.h"
#include "gui/pages/frame_base.h"

namespace tsk {
class TDevice;
}

namespace tsk::gui {

class TConfigModel;
class TConfigView;

class TFrameConfigQUVRA : public TFrameBase {
    Q_OBJECT
   public:
    TFrameConfigQUVRA(TActionList& actions, tsk::TDevice& device, QWidget* parent = nullptr);

    // A read shows its values only once it has finished; a read that fails leaves the page as it was.
    void ReadPage() override;
    // An edit still open is taken first: a value the row does not take stops the write before it starts.
    void WritePage() override;
    void SaveToFile(const QString& fileName) override;
    void SaveToXLS(const QString& fileName) override;
    // A table that is not this page's is refused with a message and the page keeps what it shows.
    void LoadFromFile(const QString& fileName) override;
    void PrintTable() override;
    QString GetTitle() const override;
    int UnwrittenChanges() const override;

    // Every value empty, the first row the user may change current.
    void RebuildRows();

    const tsk::TConfigValues& Values() const;
    TConfigView& View() const { return *view_; }
    // The table that goes to the file and the printer: the title row and every row, as wide as the page.
    tsk::TGridModel Table() const;

   private:
    class TControllerIdentity;
    void ShowValues(tsk::TConfigValues values);

    tsk::TDevice& device_;
    TConfigModel* model_;
    TConfigView* view_;
};

}  // namespace tsk::gui
