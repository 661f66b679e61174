#pragma once
// Qt's model over the configuration rows: key and value columns, the row table's read-only flags, and the
// range check of an edited value, which refuses it with a message and puts back the row's default.
#include <QAbstractTableModel>
#include <optional>
#include <string>

#include "core/controller_pages/config_row_rules.h"
#include "core/controller_pages/config_rows.h"

namespace tsk::gui {

class TConfigModel : public QAbstractTableModel {
    Q_OBJECT
   public:
    static constexpr int kKeyColumn = 0;
    static constexpr int kValueColumn = 1;

    explicit TConfigModel(QObject* parent = nullptr);

    const tsk::TConfigValues& Values() const { return values_; }
    // Replaces every value, as a read or a loaded file does.
    void SetValues(tsk::TConfigValues values);
    // What the device holds as far as the page knows (the last read, or the last write): values that differ
    // from it are the user's unwritten changes and are marked. nullptr before the first read.
    void SetDeviceValues(std::optional<tsk::TConfigValues> values);
    const tsk::TConfigValues* DeviceValues() const { return device_ ? &*device_ : nullptr; }
    bool Changed(int row) const;
    int ChangedCount() const;

    // With quiet refusals an edit the row does not take is put back without a message; the caller takes
    // the refusal with TakeRefusal() and reports it. Otherwise the message is shown once the edit is over.
    void SetQuietRefusals(bool on) { quiet_ = on; }
    std::optional<tsk::TEditRefusal> TakeRefusal();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

   private:
    tsk::TConfigValues values_;
    std::optional<tsk::TConfigValues> device_;
    bool quiet_ = false;
    std::optional<tsk::TEditRefusal> refusal_;
};

}  // namespace tsk::gui
