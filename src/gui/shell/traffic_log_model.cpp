/*
 * Keeps the traffic log's rows in a ring of at most capacity_ entries and serves them to a table
 * view and to text export. Until the ring is full, each row is appended with row-insertion
 * signals. After that, each new row overwrites the slot at first_, which then moves on. Cell texts
 * and file lines are built on demand from the stored TFrameDescription, and the text column is
 * derived from the hex.
 */
#include "gui/shell/traffic_log_model.h"

#include <QDateTime>

#include "core/text/cp1251.h"

namespace tsk::gui {
namespace {

constexpr const char* kTitles[TTrafficLogModel::ColumnCount] = {
    "Время", "Направление", "Формат", "Адрес", "Команда", "Параметр", "Статус", "Байты", "Текст",
};
const QString kTableTime = QStringLiteral("hh:mm:ss.zzz");
const QString kFileTime = QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz");

// The bytes as characters beside their hex (ByteAsText), masked ones as "*".
std::string TextOfHex(const std::string& hex) {
    std::string text;
    // The step is 3 because each byte takes two hex digits and a separator; "41 42" is read at 0
    // and 3. The i + 1 bound needs both digits present, and a masked byte has '*' at its first
    // position.
    for (size_t i = 0; i + 1 < hex.size(); i += 3) {
        if (hex[i] == '*') {
            text += '*';
            continue;
        }
        // Each pair is parsed in base 16 ("41" gives 65) and shown through ByteAsText.
        text += ByteAsText(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return text;
}

// Every column but the time and the text.
const std::string& FrameField(const TFrameDescription& frame, int column) {
    static const std::string kSent = "Передача";
    static const std::string kReceived = "Прием";
    // Time, Text and any unknown column map to this empty string. It is static so the returned
    // reference stays valid.
    static const std::string kNone;
    switch (column) {
        case TTrafficLogModel::Direction: return frame.direction == FrameDirection::Sent ? kSent : kReceived;
        case TTrafficLogModel::Layout: return frame.layout;
        case TTrafficLogModel::Address: return frame.address;
        case TTrafficLogModel::Command: return frame.command;
        case TTrafficLogModel::Parameter: return frame.parameter;
        case TTrafficLogModel::Status: return frame.status;
        case TTrafficLogModel::Bytes: return frame.hex;
        default: return kNone;
    }
}

QString TimeText(qint64 time, const QString& format) {
    // fromMSecsSinceEpoch gives local time, so the zone is applied only when the text is made.
    return QDateTime::fromMSecsSinceEpoch(time).toString(format);
}

}  // namespace

TTrafficLogModel::TTrafficLogModel(size_t capacity, QObject* parent)
    : QAbstractTableModel(parent), capacity_(capacity == 0 ? 1 : capacity) {}

void TTrafficLogModel::Append(qint64 time, TFrameDescription frame) {
    if (rows_.size() < capacity_) {
        const int row = static_cast<int>(rows_.size());
        beginInsertRows(QModelIndex(), row, row);
        rows_.push_back({time, std::move(frame)});
        endInsertRows();
        return;
    }
    // The ring is full: the slot at first_ is overwritten and first_ moves on. With capacity 3 and
    // first_ at 2, slot 2 is replaced and first_ becomes 0. The row count stays the same, so
    // instead of an insertion the whole table is reported changed.
    rows_[first_] = {time, std::move(frame)};
    first_ = (first_ + 1) % rows_.size();
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::DisplayRole});
}

void TTrafficLogModel::Clear() {
    // A reset, because every row goes at once. first_ returns to 0 so the next Append fills the
    // ring from slot 0.
    beginResetModel();
    rows_.clear();
    first_ = 0;
    endResetModel();
}

QString TTrafficLogModel::CellText(int row, int column) const {
    const TTrafficRow& entry = Row(row);
    if (column == Time) return TimeText(entry.time, kTableTime);
    if (column == Text) return QString::fromStdString(TextOfHex(entry.frame.hex));
    return QString::fromStdString(FrameField(entry.frame, column));
}

std::string TTrafficLogModel::FileLine(int row) const {
    const TTrafficRow& entry = Row(row);
    std::string line = TimeText(entry.time, kFileTime).toStdString();
    // Walks the columns strictly between Time and Text; the date-bearing time and the derived text
    // are added around them.
    for (int column = Time + 1; column < Text; ++column) {
        line += '\t';
        line += FrameField(entry.frame, column);
    }
    line += '\t';
    line += TextOfHex(entry.frame.hex);
    return line;
}

std::vector<std::string> TTrafficLogModel::FileLines() const {
    std::vector<std::string> lines;
    // One extra line for the title row.
    lines.reserve(rows_.size() + 1);
    std::string line;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column > 0) line += '\t';
        line += kTitles[column];
    }
    lines.push_back(line);
    for (int row = 0; row < rowCount(); ++row) lines.push_back(FileLine(row));
    return lines;
}

int TTrafficLogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a cell's child, and this flat table has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TTrafficLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTrafficLogModel::data(const QModelIndex& index, int role) const {
    // The tooltip shows a text its column cuts short.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() || index.row() >= rowCount())
        return {};
    return CellText(index.row(), index.column());
}

QVariant TTrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(kTitles[section]);
}

}  // namespace tsk::gui
