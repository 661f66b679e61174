#pragma once
// The rows of the exchange log: one per frame sent or received, oldest first, at most a fixed number of
// them (the oldest go). It records every exchange, shown or not, so appending must cost next to nothing:
// the rows live in a ring, a full ring overwrites its oldest slot (its rows move up by one, told as a change
// of their data, which a view repaints without measuring anything), and the texts are made when a view asks.
#include <QAbstractTableModel>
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

    // time: milliseconds since the epoch.
    void Append(qint64 time, TFrameDescription frame);
    void Clear();
    size_t Capacity() const { return capacity_; }
    const TTrafficRow& Row(int row) const {
        return rows_[(first_ + static_cast<size_t>(row)) % rows_.size()];
    }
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
    std::vector<TTrafficRow> rows_;  // grows to the capacity, then wraps round
    size_t first_ = 0;               // the slot of the oldest row
};

}  // namespace tsk::gui
