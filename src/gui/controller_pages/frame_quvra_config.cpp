/*
 * Edits the controller configuration as a table of values held by a model and shown by a view. A
 * read stores what it gets twice in the model: as the device's values, which later writes are
 * measured against, and as the shown values. A write sends the shown values together with the
 * device's values and then makes the shown values the new device values; UnwrittenChanges reports
 * the model's changed count. Saving, exporting and printing first commit an open edit, then build
 * the table from the shown values while the device is held in controller mode. Loading a file
 * replaces only the shown values.
 */
#include "gui/controller_pages/frame_quvra_config.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/controller_pages/config_read.h"
#include "core/controller_pages/config_table.h"
#include "core/controller_pages/config_write.h"
#include "core/controller_pages/controller_check.h"
#include "core/error.h"
#include "core/protocol/device.h"
#include "gui/controller_pages/config_model.h"
#include "gui/controller_pages/config_view.h"

namespace tsk::gui {
namespace {

// The commands this page offers, handed to the base class; each first string matches the name of
// one of the methods overridden below.
const TPageCommand kConfigCommands[] = {
    {"SaveToFile", "Сохранить конфигурацию в файле"},
    {"SaveToXLS", "Сохранить конфигурацию в Excel"},
    {"PrintTable", "Печать конфигурации"},
    {"LoadFromFile", "Загрузить конфигурацию из файла"},
};

constexpr char kTitle[] = "Конфигурация контроллера";

}  // namespace

TFrameConfigQUVRA::TFrameConfigQUVRA(TActionList& actions, tsk::TDevice& device, QWidget* parent)
    : TFrameBase(actions, kConfigCommands, parent),
      device_(device),
      model_(new TConfigModel(this)),
      view_(new TConfigView(*model_, this)) {
    SetSupported({kPageRead, kPageWrite});
    SetShortName(QStringLiteral("QCF"));
    auto* title = new QLabel(QString::fromUtf8(kTitle), this);
    title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(view_);
    // Starts with every value empty, so the table has its rows before any read.
    RebuildRows();
}

QString TFrameConfigQUVRA::GetTitle() const { return QString::fromUtf8(kTitle); }

int TFrameConfigQUVRA::UnwrittenChanges() const { return model_->ChangedCount(); }

const tsk::TConfigValues& TFrameConfigQUVRA::Values() const { return model_->Values(); }

void TFrameConfigQUVRA::ShowValues(tsk::TConfigValues values) {
    model_->SetValues(std::move(values));
    // After any new set of values the cursor goes to the first row the user may change.
    view_->SetCurrentRow(tsk::FirstWritableConfigRow());
}

void TFrameConfigQUVRA::RebuildRows() { ShowValues({}); }

void TFrameConfigQUVRA::ReadPage() {
    auto values = tsk::ReadConfiguration(device_);
    // Not a controller: the user was told; a macro must not go on as if the page had been read.
    if (!values) throw TReportedError(kOnlyControllersText);
    // Stored as the device's values before the move below, since the moved-from optional need not
    // hold the values afterwards.
    model_->SetDeviceValues(*values);
    ShowValues(std::move(*values));
}

void TFrameConfigQUVRA::WritePage() {
    // The typed value must reach the model before the values are sent, or the write would miss it.
    view_->CommitEdit();
    // The device's values go along so the write can send only what differs; the result is the
    // count of values sent, shown in the status line.
    const auto sent = tsk::WriteConfiguration(device_, model_->Values(), model_->DeviceValues());
    if (!sent) throw TReportedError(kOnlyControllersText);
    // The device now holds what the page shows: nothing is left unwritten.
    model_->SetDeviceValues(model_->Values());
    SetStatusText(QStringLiteral("Записано значений: %1").arg(*sent));
}

// The page's pixel width is passed so the table comes out as wide as the page.
tsk::TGridModel TFrameConfigQUVRA::Table() const { return tsk::ConfigGrid(model_->Values(), width()); }

// The page's header names the controller: a read ends talking to the meter, and the identity read for the
// header goes wherever the device was left. The device's mode is put back afterwards.
class TFrameConfigQUVRA::TControllerIdentity {
   public:
    // Remembers the mode before forcing controller mode, so the destructor can put it back even
    // when saving or printing throws.
    explicit TControllerIdentity(tsk::TDevice& device) : device_(device), was_(device.ControllerMode()) {
        device_.SetControllerMode(true);
    }
    ~TControllerIdentity() { device_.SetControllerMode(was_); }
    TControllerIdentity(const TControllerIdentity&) = delete;
    TControllerIdentity& operator=(const TControllerIdentity&) = delete;

   private:
    tsk::TDevice& device_;
    bool was_;
};

void TFrameConfigQUVRA::SaveToFile(const QString& fileName) {
    view_->CommitEdit();
    // Held until the file is written, so everything the save reads from the device is read in
    // controller mode.
    const TControllerIdentity controller(device_);
    SaveGridsToText(fileName, Table());
}

void TFrameConfigQUVRA::SaveToXLS(const QString& fileName) {
    view_->CommitEdit();
    const TControllerIdentity controller(device_);
    SaveGridsToXLS(fileName, Table());
}

void TFrameConfigQUVRA::PrintTable() {
    view_->CommitEdit();
    const TControllerIdentity controller(device_);
    PrintGrids(Table());
}

void TFrameConfigQUVRA::LoadFromFile(const QString& fileName) {
    tsk::TGridModel table;
    // A file that fails to load returns here, so the shown values and the device's values stay as
    // they were.
    if (!LoadGridsFromText(fileName, table)) return;
    ShowValues(tsk::ConfigValuesFromGrid(table));
}

}  // namespace tsk::gui
