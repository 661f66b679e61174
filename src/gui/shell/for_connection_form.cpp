/*
 * Implements the loop dialog: a checkable list of numbers plus a pair of digit-only fields for the
 * start and end of the range. Execute loads a TForConnectionChoice, centres the dialog, runs it
 * modally and writes Choice() back whatever the outcome. Load keeps the title and the loaded range
 * so that Restore can return to them. Fill rebuilds the list through TForConnectionChoice::Fill.
 * Each list row stores its number under Qt::UserRole, so Choice reads it back without parsing the
 * row text.
 */
#include "gui/shell/for_connection_form.h"

#include <QAction>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/common/message_box.h"

namespace tsk::gui {
namespace {

// The default range of both fields; Load widens it when the loaded range goes beyond it.
constexpr int kFieldMinimum = 0;
constexpr int kFieldMaximum = 255;

// A number field that takes digits only: no sign, no blanks, whatever is typed or pasted.
class TDigitSpinBox : public QSpinBox {
   public:
    using QSpinBox::QSpinBox;

   protected:
    // Any non-digit makes the text Invalid before QSpinBox looks at it, so neither a minus sign
    // nor a blank can be typed. An empty text passes the loop, and QSpinBox decides what to do
    // with it.
    QValidator::State validate(QString& text, int& pos) const override {
        for (QChar c : text)
            if (!c.isDigit()) return QValidator::Invalid;
        return QSpinBox::validate(text, pos);
    }
};

// The parent owns the field.
QSpinBox* NewField(const char* name, QWidget* parent) {
    auto* field = new TDigitSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(kFieldMinimum, kFieldMaximum);
    return field;
}

}  // namespace

// These flags give a fixed-size dialog with only a title and a close button.
TForConnectionForm::TForConnectionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      title_(new QLabel(this)),
      numbers_(new QListWidget(this)),
      from_(NewField("seFrom", this)),
      to_(NewField("seTo", this)) {
    setObjectName(QStringLiteral("ForConnectionForm"));
    setWindowTitle(QStringLiteral("Выбор параметров цикла"));

    title_->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);

    numbers_->setObjectName(QStringLiteral("clbNumbers"));
    // With ActionsContextMenu, a right click on the list shows exactly the actions added to it
    // below.
    numbers_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* checkAll = new QAction(QStringLiteral("Выделить все"), numbers_);
    checkAll->setObjectName(QStringLiteral("miCheckAll"));
    auto* uncheckAll = new QAction(QStringLiteral("Отменить все"), numbers_);
    uncheckAll->setObjectName(QStringLiteral("miUncheckAll"));
    numbers_->addAction(checkAll);
    numbers_->addAction(uncheckAll);
    connect(checkAll, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(uncheckAll, &QAction::triggered, this, [this] { CheckAll(false); });

    auto* fromLabel = new QLabel(QStringLiteral("От:"), this);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("До:"), this);
    toLabel->setBuddy(to_);
    auto* fill = NewButton(QStringLiteral("Заполнить"), "btFill", this);
    auto* restore = NewButton(QStringLiteral("Восстановить"), "btRestore", this);
    connect(fill, &QPushButton::clicked, this, &TForConnectionForm::Fill);
    connect(restore, &QPushButton::clicked, this, &TForConnectionForm::Restore);

    auto* enter = new QPushButton(QStringLiteral("Ввод"), this);
    enter->setObjectName(QStringLiteral("btEnter"));
    // As the default button, Enter in the dialog accepts it.
    enter->setDefault(true);
    auto* cancel = NewButton(QStringLiteral("Отмена"), "btCancel", this);
    connect(enter, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* range = new QGridLayout;
    range->addWidget(fromLabel, 0, 0);
    range->addWidget(from_, 0, 1);
    range->addWidget(toLabel, 1, 0);
    range->addWidget(to_, 1, 1);
    range->addWidget(fill, 2, 0, 1, 2);
    range->addWidget(restore, 3, 0, 1, 2);
    // The stretch row below the buttons keeps the range controls packed at the top.
    range->setRowStretch(4, 1);

    auto* middle = new QHBoxLayout;
    // Stretch 1 gives the list all the spare width beside the range column.
    middle->addWidget(numbers_, 1);
    middle->addLayout(range);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    // A fixed border: the dialog keeps the size its content gives it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Load runs before CentreOnParent because centring measures the size that the loaded content gives
// the dialog.
bool TForConnectionForm::Execute(TForConnectionChoice& choice) {
    Load(choice);
    CentreOnParent();
    const bool accepted = exec() == QDialog::Accepted;
    // Choice is read back even after a reject, so the caller keeps the user's edits either way.
    choice = Choice();
    return accepted;
}

void TForConnectionForm::Load(const TForConnectionChoice& choice) {
    loadedTitle_ = choice.title;
    loadedFrom_ = choice.from;
    loadedTo_ = choice.to;
    title_->setText(QString::fromStdString(choice.title));
    // A macro may loop over numbers beyond 0..255 (a serial-number field, say). The fields then reach
    // them, so the dialog never shows, nor hands back, a range other than the one the loop was given.
    const int low = std::min({kFieldMinimum, choice.from, choice.to});
    const int high = std::max({kFieldMaximum, choice.from, choice.to});
    // The range is set before the values; otherwise setValue would clamp them to the previous
    // range.
    from_->setRange(low, high);
    to_->setRange(low, high);
    from_->setValue(choice.from);
    to_->setValue(choice.to);
    ShowItems(choice.items);
}

TForConnectionChoice TForConnectionForm::Choice() const {
    TForConnectionChoice choice;
    // The title comes from what was loaded, not from the label, so any text on the label does not
    // leak into the choice.
    choice.title = loadedTitle_;
    choice.from = from_->value();
    choice.to = to_->value();
    for (int row = 0; row < numbers_->count(); ++row) {
        const QListWidgetItem* item = numbers_->item(row);
        // The number is taken from Qt::UserRole, where ShowItems stored it as an int.
        choice.items.push_back({item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    return choice;
}

void TForConnectionForm::Fill() {
    // A scratch choice that carries only the two field values, so TForConnectionChoice::Fill
    // builds the list from them alone.
    TForConnectionChoice range;
    range.from = from_->value();
    range.to = to_->value();
    range.Fill();
    if (!range.items.empty()) ShowItems(range.items);  // empty: too many numbers, the list stays
}

// The loaded ends are put back and the list is rebuilt through Fill, so the loaded check marks
// give way to what Fill produces.
void TForConnectionForm::Restore() {
    from_->setValue(loadedFrom_);
    to_->setValue(loadedTo_);
    Fill();
}

// Changes only the check state; the rows and their numbers stay as they are.
void TForConnectionForm::CheckAll(bool checked) {
    for (int row = 0; row < numbers_->count(); ++row)
        numbers_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// clear deletes the old items, and each new item is owned by the list it is constructed with.
void TForConnectionForm::ShowItems(const std::vector<TForConnectionItem>& items) {
    numbers_->clear();
    for (const TForConnectionItem& entry : items) {
        auto* item = new QListWidgetItem(QString::number(entry.number), numbers_);
        item->setData(Qt::UserRole, entry.number);
        // ItemIsUserCheckable is added to the default flags, so the row stays selectable and
        // enabled.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Without a parent widget the position is left to Qt. adjustSize runs first so that frameGeometry
// already has the final size. The dialog is centred on the frame of the parent's top-level window,
// not on the parent widget itself.
void TForConnectionForm::CentreOnParent() {
    const QWidget* owner = parentWidget();
    if (!owner) return;
    adjustSize();
    const QRect area = owner->window()->frameGeometry();
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

}  // namespace tsk::gui
