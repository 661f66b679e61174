/*
 * Provides the delegate and the view of the configuration table. The delegate makes a combo box
 * for pick-list rows and a line edit limited by the row's mask otherwise. It fills the editor from
 * the model and writes back only a real change. It paints the background and elided text with its
 * own indent, using the highlight colours when selected. The view opens the editor as soon as a
 * cell becomes current. CommitEdit() forces an open editor to commit with quiet refusals, then
 * turns a refusal into a TError.
 */
#include "gui/controller_pages/config_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/controller_pages/config_rows.h"
#include "core/error.h"
#include "gui/controller_pages/config_model.h"
#include "gui/pages/table_copy.h"

namespace tsk::gui {
namespace {

constexpr int kRowHeight = 20;
constexpr int kTextIndent = 5;

}  // namespace

QWidget* TConfigDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    const tsk::TConfigRowSpec& rules = tsk::ConfigRowSpec(index.row());
    if (rules.style == tsk::ConfigEditStyle::PickList) {
        auto* list = new QComboBox(parent);
        for (const char* item : rules.pickList) list->addItem(QString::fromUtf8(item));
        return list;
    }
    auto* edit = new QLineEdit(parent);
    if (const auto mask = tsk::ParseEditMask(rules.mask)) {
        edit->setMaxLength(static_cast<int>(mask->maxLength));
        if (mask->digitsOnly) {
            // Allows zero up to maxLength digits: with a length of 4, "", "7" and "0123" pass,
            // while "12a" and "12345" do not.
            const QRegularExpression digits(QStringLiteral("\\d{0,%1}").arg(mask->maxLength));
            edit->setValidator(new QRegularExpressionValidator(digits, edit));
        }
    }
    return edit;
}

void TConfigDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        // A value outside the list (an empty row after a read) shows as no choice rather than the first item,
        // so that passing through the row changes nothing.
        list->setCurrentIndex(list->findText(value));
        return;
    }
    // Any editor other than a combo box is the QLineEdit made in createEditor().
    static_cast<QLineEdit*>(editor)->setText(value);
}

void TConfigDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        // No choice (index -1), or the same text as before, writes nothing, so leaving a pick-list
        // row untouched does not run the model's check.
        if (list->currentIndex() >= 0 && list->currentText() != index.data(Qt::EditRole).toString()) {
            model->setData(index, list->currentText());
        }
        return;
    }
    auto* edit = static_cast<QLineEdit*>(editor);
    // isModified() is set only by user edits, so opening and leaving a line edit writes nothing
    // back.
    if (edit->isModified()) model->setData(index, edit->text());
}

void TConfigDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    // backgroundBrush holds the model's BackgroundRole, which initStyleOption() copied in, so
    // changed and striped rows keep their colours.
    painter->fillRect(opt.rect, selected ? opt.palette.brush(QPalette::Highlight) : opt.backgroundBrush);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QColor color =
        foreground.isValid() ? foreground.value<QBrush>().color() : opt.palette.color(QPalette::Text);
    // In a selected cell the highlight text colour replaces the read-only grey.
    if (selected) color = opt.palette.color(QPalette::HighlightedText);
    painter->setPen(color);
    painter->setFont(opt.font);
    // The text starts 5 pixels in and ends 2 pixels before the right edge; the ellipsis is fitted
    // to that width.
    const QRect textRect = opt.rect.adjusted(kTextIndent, 0, -2, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

TConfigView::TConfigView(TConfigModel& model, QWidget* parent) : QTableView(parent), model_(model) {
    AddCopyCommand(*this);
    setModel(&model_);
    setItemDelegate(new TConfigDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as the cell becomes current; AnyKeyPressed lets the
    // user start typing on a cell that is not yet editing.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Both columns stretch to share the table's width.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
}

void TConfigView::SetCurrentRow(int row) { setCurrentIndex(model_.index(row, TConfigModel::kValueColumn)); }

void TConfigView::CommitEdit() {
    // Only the current cell's editor is committed; with none open there is nothing to do.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    // Discards any refusal left from earlier, so only this commit's refusal is raised.
    model_.TakeRefusal();
    model_.SetQuietRefusals(true);
    commitData(editor);
    model_.SetQuietRefusals(false);
    // The editor is closed before the refusal is thrown, and the model already holds the put-back
    // value.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (const auto refusal = model_.TakeRefusal()) throw TError(refusal->message);
}

}  // namespace tsk::gui
