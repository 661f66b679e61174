/*
 * Holds two sets of configuration values: the edited ones, and optionally those last known to be
 * in the device. data() gives captions and values, marks edited rows that differ from the device
 * with an amber background and a tooltip, and greys read-only plain values. The grey is adjusted
 * until it contrasts enough with the row. setData() checks each edit with CheckEditedValue(); on a
 * refusal it stores the row's put-back text and either shows the message later or keeps the
 * refusal for TakeRefusal(). SetValues() resets the whole model, while SetDeviceValues() only
 * repaints the value column.
 */
#include "gui/controller_pages/config_model.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/protocol/show_warning.h"

namespace tsk::gui {
namespace {

// A pale amber: an unwritten change stands out on both row colours and keeps black text readable.
const QColor kChangedColour(0xFF, 0xE0, 0x99);

// Counted with the title row, as the table on screen is: odd rows in the grid's colour.
QColor RowBackground(int row) {
    return QApplication::palette().color(row % 2 == 0 ? QPalette::Base : QPalette::ToolTipBase);
}

double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        // The usual sRGB-to-linear step of relative luminance, applied to each channel in the
        // range 0 to 1.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The grey of read-only values, darkened (or lightened, on a dark theme) towards the text colour until it
// reads at 4.5:1 at least against its row.
QColor ReadOnlyText(const QColor& background) {
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::Text);
    constexpr double kReadable = 4.5;
    // Eleven mixes, from t = 0 (the grey itself) to t = 1 (the text colour), in steps of 0.1; the
    // first one that reaches 4.5:1 is used, and the text colour is used when none does.
    for (int step = 0; step <= 10; ++step) {
        const double t = step / 10.0;
        const QColor mixed =
            QColor::fromRgbF(static_cast<float>(grey.redF() + (text.redF() - grey.redF()) * t),
                             static_cast<float>(grey.greenF() + (text.greenF() - grey.greenF()) * t),
                             static_cast<float>(grey.blueF() + (text.blueF() - grey.blueF()) * t));
        if (Contrast(mixed, background) >= kReadable) return mixed;
    }
    return text;
}

bool ReadOnlyPlain(int row) {
    const tsk::TConfigRowSpec& rules = tsk::ConfigRowSpec(row);
    return rules.readOnly && rules.style == tsk::ConfigEditStyle::Plain;
}

}  // namespace

TConfigModel::TConfigModel(QObject* parent) : QAbstractTableModel(parent) {}

void TConfigModel::SetValues(tsk::TConfigValues values) {
    // A reset rather than dataChanged, since every value may change; the views drop their open
    // editors and selections.
    beginResetModel();
    values_ = std::move(values);
    endResetModel();
}

void TConfigModel::SetDeviceValues(std::optional<tsk::TConfigValues> values) {
    device_ = std::move(values);
    // Only the value column depends on the device values, through its background and tooltip.
    if (rowCount() > 0) emit dataChanged(index(0, kValueColumn), index(rowCount() - 1, kValueColumn));
}

bool TConfigModel::Changed(int row) const {
    const auto i = static_cast<size_t>(row);
    // Nothing counts as changed before device values exist, and rows that cannot be edited never
    // count. The values are compared as strings, so "5" and "05" differ.
    return device_ && tsk::IsConfigRowEditable(row) && (*device_)[i] != values_[i];
}

int TConfigModel::ChangedCount() const {
    int count = 0;
    // Each changed row adds 1, since true converts to 1.
    for (int row = 0; row < tsk::kConfigRowCount; ++row) count += Changed(row);
    return count;
}

// Returns the stored refusal and clears it, so each refusal is reported only once.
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
            if (!key && Changed(row)) return QBrush(kChangedColour);
            return QBrush(RowBackground(row));
        case Qt::ForegroundRole:
            // The readable grey is worked out again on every request, so it follows palette
            // changes.
            if (!key && ReadOnlyPlain(row)) return QBrush(ReadOnlyText(RowBackground(row)));
            return {};
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            if (!key && Changed(row)) {
                const std::string& read = (*device_)[static_cast<size_t>(row)];
                return QStringLiteral("Не записано в прибор. Прочитано: ") +
                       (read.empty() ? QStringLiteral("(пусто)") : QString::fromStdString(read));
            }
            return {};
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
    // Refuses the key column and read-only rows, since flags() gives them no ItemIsEditable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int row = index.row();
    std::string text = value.toString().toStdString();
    if (auto refusal = tsk::CheckEditedValue(row, text)) {
        // A refused edit is not dropped: the row's put-back text is stored instead, and the call
        // still reports success.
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
    // Read-only plain values are enabled only, neither selectable nor editable.
    if (ReadOnlyPlain(row)) return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (tsk::IsConfigRowEditable(row)) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace tsk::gui
