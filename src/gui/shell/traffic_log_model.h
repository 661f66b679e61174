#pragma once
// The rows of the exchange log: one per frame sent or received, oldest first, at most a fixed number of
// them (the oldest go). Appending costs one row: the texts are made when a view asks for them.
#include <QAbstractTableModel>
#include <QDateTime>
#include <deque>
#include <string>
#include <vector>

#include "core/protocol/frame_description.h"

namespace tsk::gui {

inline constexpr size_t kTrafficLogRows = 10000;

struct TTrafficRow {
    qint64 time = 0;  // milliseconds since the epoch
    TFrameDescription frame;
};

class TTrafficLogModel : public QAbstractTableModel {
    Q_OBJECT
   public:
    enum Column { Time, Direction, Layout, Address, Command, Parameter, Status, Bytes, Text, ColumnCount };

    explicit TTrafficLogModel(size_t capacity = kTrafficLogRows, QObject* parent = nullptr);

    void Append(const QDateTime& time, TFrameDescription frame);
    void Clear();
    size_t Capacity() const { return capacity_; }
    const TTrafficRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }
    QString CellText(int row, int column) const;
    // One frame as a line of the text file: the columns separated by tabs, the time with its date.
    std::string FileLine(int row) const;

    // The log as the lines of a text file: the column titles, then one line a frame, columns separated by
    // tabs, the time with its date.
    std::vector<std::string> FileLines() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

   private:
    size_t capacity_;
    std::deque<TTrafficRow> rows_;
};

}  // namespace tsk::gui
