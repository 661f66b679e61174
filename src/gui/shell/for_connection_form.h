#pragma once
// The loop dialog of ForConnection ("Выбор параметров цикла"): the numbers a ranged loop may visit, each
// with a check box, and the range "От" .. "До" they are filled from. One form serves every macro run of a
// main window; it shows and takes back the engine's TForConnectionChoice.
#include <QDialog>
#include <vector>

#include "core/shell/for_connection.h"

class QLabel;
class QListWidget;
class QSpinBox;

namespace tsk::gui {

class TForConnectionForm : public QDialog {
    Q_OBJECT
   public:
    explicit TForConnectionForm(QWidget* parent = nullptr);

    // Shows the choice modally, centred on the parent, and leaves what the user made of it in choice, also
    // when the dialog is cancelled: the next run with the same loop offers the user's last edits again.
    // False when the user cancelled or closed the dialog.
    bool Execute(TForConnectionChoice& choice);

    // Puts the choice on the form; "Восстановить" returns to its "От" and "До".
    void Load(const TForConnectionChoice& choice);
    // What the form shows now, with the title it was loaded with.
    TForConnectionChoice Choice() const;

    // "Заполнить": the numbers "От" .. "До" (descending when "До" < "От"), all checked; nothing when that
    // would be more numbers than a loop may take.
    void Fill();
    // "Восстановить": "От" and "До" as loaded, then filled.
    void Restore();
    // "Выделить все" / "Отменить все".
    void CheckAll(bool checked);

   private:
    void ShowItems(const std::vector<TForConnectionItem>& items);
    void CentreOnParent();

    QLabel* title_;
    QListWidget* numbers_;
    QSpinBox* from_;
    QSpinBox* to_;
    std::string loadedTitle_;
    int loadedFrom_ = 0;
    int loadedTo_ = 0;
};

}  // namespace tsk::gui
