#pragma once
// The configuration table on screen: a key/value list whose value cell opens its editor as soon as it
// becomes current. Masked rows get a line edit of their length (digits only where the mask says so),
// pick-list rows a list to choose from.
#include <QStyledItemDelegate>
#include <QTableView>

namespace tsk::gui {

class TConfigModel;

class TConfigDelegate : public QStyledItemDelegate {
    Q_OBJECT
   public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TConfigView : public QTableView {
    Q_OBJECT
   public:
    TConfigView(TConfigModel& model, QWidget* parent = nullptr);

    TConfigModel& Model() const { return model_; }
    // The value cell of row becomes current (and opens its editor when it has one).
    void SetCurrentRow(int row);
    // Takes the value of an editor still open into the model and closes it. Raises TError with the row's
    // message when the row does not take that value (which is put back).
    void CommitEdit();

   private:
    TConfigModel& model_;
};

}  // namespace tsk::gui
