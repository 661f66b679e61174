#pragma once
// A page's table on screen: a view over a TGridModel, the grid the table file and the print report use.
// The fixed rows and columns are the titles: shaded and read-only; the other cells are editable when the
// page says so.
#include <QAbstractTableModel>
#include <QTableView>

#include "core/pages/grid_model.h"

namespace tsk::gui {

// Qt's model over a grid the caller keeps. Whoever changes the grid behind its back calls Reload().
class TGridTableModel : public QAbstractTableModel {
    Q_OBJECT
   public:
    explicit TGridTableModel(TGridModel& grid, QObject* parent = nullptr);

    TGridModel& Grid() const { return grid_; }
    void Reload();

    bool Editable() const { return editable_; }
    void SetEditable(bool on) { editable_ = on; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

   private:
    bool Fixed(const QModelIndex& index) const;

    TGridModel& grid_;
    bool editable_ = false;
};

// The view owns its grid. Column widths go both ways: the grid's widths are applied on Reload(), and a
// column resized on the view writes its width back, so the printout keeps the proportions on screen.
class TGridView : public QTableView {
    Q_OBJECT
   public:
    explicit TGridView(QWidget* parent = nullptr);

    TGridModel& Grid() { return grid_; }
    const TGridModel& Grid() const { return grid_; }
    TGridTableModel& Model() const { return *model_; }

    // After the grid was changed directly (loaded from a file, filled from the device).
    void Reload();
    void SetEditable(bool on) { model_->SetEditable(on); }

   private:
    void ApplyColumnWidths();

    TGridModel grid_;
    TGridTableModel* model_;
    bool applyingWidths_ = false;
};

}  // namespace tsk::gui
