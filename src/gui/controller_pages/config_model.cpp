#include "gui/controller_pages/config_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTimer>

#include "core/protocol/show_warning.h"

namespace tsk::gui {
namespace {

bool ReadOnlyPlain(int row) {
    const tsk::TConfigRowSpec& rules = tsk::ConfigRowSpec(row);
    return rules.readOnly && rules.style == tsk::ConfigEditStyle::Plain;
}

}  // namespace

TConfigModel::TConfigModel(QObject* parent) : QAbstractTableModel(parent) {}

void TConfigModel::SetValues(tsk::TConfigValues values) {
    beginResetModel();
    values_ = std::move(values);
    endResetModel();
}

std::optional<tsk::TEditRefusal> TConfigModel::TakeRefusal() { return std::exchange(refusal_, std::nullopt); }

int TConfigModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tsk::kConfigRowCount;
}

int TConfigModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TConfigModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= tsk::kConfigRowCount) return {};
    const int row = index.row();
    const bool key = index.column() == kKeyColumn;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::fromStdString(key ? std::string(tsk::ConfigCaption(row))
                                              : values_[static_cast<size_t>(row)]);
        case Qt::FontRole:
            if (key && tsk::IsConfigGroupHeader(row)) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::BackgroundRole:
            // Counted with the title row, as the table on screen is: odd rows in the grid's colour.
            return QApplication::palette().brush(row % 2 == 0 ? QPalette::Base : QPalette::ToolTipBase);
        case Qt::ForegroundRole:
            if (!key && ReadOnlyPlain(row))
                return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
            return {};
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant TConfigModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
        return QString::fromUtf8(section == kKeyColumn ? tsk::kConfigKeyTitle : tsk::kConfigValueTitle);
    }
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

bool TConfigModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int row = index.row();
    std::string text = value.toString().toStdString();
    if (auto refusal = tsk::CheckEditedValue(row, text)) {
        text = refusal->putBack;
        if (quiet_) {
            refusal_ = std::move(refusal);
        } else {
            // After the editor has closed: a message box opened while it commits would take its focus
            // and make it commit once more.
            QTimer::singleShot(0, this, [message = refusal->message] { tsk::ShowWarning(message); });
        }
    }
    values_[static_cast<size_t>(row)] = std::move(text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TConfigModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == kKeyColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = index.row();
    if (ReadOnlyPlain(row)) return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (tsk::IsConfigRowEditable(row)) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace tsk::gui
