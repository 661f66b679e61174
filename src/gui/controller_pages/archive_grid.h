#pragma once
// An archive on screen: one row per record, newest first, the date in the first column and a red bar in
// the column of every event the record holds. A right click on a marked cell explains its detail bits.
#include <QAbstractTableModel>
#include <QTableView>
#include <optional>

#include "core/controller_pages/archive_read.h"

namespace tsk::gui {

// Qt's model over the archive a page keeps; Refresh() after the archive changed.
class TArchiveTableModel : public QAbstractTableModel {
    Q_OBJECT
   public:
    // Event cells answer this role with whether the record holds the column's event.
    static constexpr int kMarkedRole = Qt::UserRole + 1;

    explicit TArchiveTableModel(const tsk::TArchive& archive, QObject* parent = nullptr);

    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

   private:
    const tsk::TArchive& archive_;
};

class TArchiveGrid : public QTableView {
    Q_OBJECT
   public:
    static constexpr int kTitleHeight = 40;
    static constexpr int kRowHeight = 21;

    explicit TArchiveGrid(tsk::TArchive& archive, QWidget* parent = nullptr);

    TArchiveTableModel& Model() const { return *model_; }
    // What the screen shows since the archive last changed.
    void Refresh();

    // The date column fits "00-00-00 00:00:00" in bold; the event columns share the rest of the width.
    void FitColumns();

   protected:
    void resizeEvent(QResizeEvent* event) override;
    // One line per turn of the wheel; the selection stays where it is.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

   private:
    std::optional<tsk::TArchiveDetail> DetailAt(const QPoint& position) const;

    tsk::TArchive& archive_;
    TArchiveTableModel* model_;
};

}  // namespace tsk::gui
