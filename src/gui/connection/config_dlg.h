#pragma once
// The connection dialog: the settings common to every transport above, one editor per port type on the
// tabs below; together they make one profile line.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tsk::gui {

class TPortFace;

class TConfigDlg : public QDialog {
    Q_OBJECT
   public:
    explicit TConfigDlg(QWidget* parent = nullptr);

    // Adds a tab for the editor (the dialog takes it) and selects it when the editor is active.
    void AddFace(TPortFace* face);
    // A tab for a profile type without an editor: its type and parameters stay as they are.
    void AddKeptType(const std::string& typeName, const std::string& params);
    // The choices of the serial-number field (the list of the last search, a loaded list).
    void SetSerialChoices(const QStringList& serials);
    QStringList SerialChoices() const;
    void ShowSettings(const std::string& name, int netAddress, int extended, const std::string& snMask,
                      int repeats);
    // The runner of the search dialog behind "Найти": given the profile line, returns the serial numbers
    // found. Without one the button stays hidden.
    void SetSearch(std::function<std::vector<std::string>(const std::string& profile)> search);

    // The profile line of the controls (collected from the selected editor); empty when the selected tab
    // holds no editor. Raises TError when a field holds what no profile can carry.
    std::string BuildProfileLine();
    // "Загрузить" once a file is chosen: its serial numbers become the choices; a damaged list is told
    // and the choices stay as they were. False then.
    bool LoadSerialList(const QString& file);

    void accept() override;

   private:
    void NetFieldEdited(QLineEdit* edit);
    void StepNumber(QLineEdit* edit, int step);
    void SerialCheckClicked();
    void EnableSerialControls(bool on);
    void FindClick();
    void LoadClick();
    QWidget* NumberField(QLineEdit* edit);

    QLineEdit* eNameConnect_;
    QLineEdit* eNetAdr_;
    QLineEdit* eNumAttempts_;
    QCheckBox* cbProtocol_;
    QCheckBox* SNCheck_;
    QLabel* SNLabel_;
    QComboBox* SNEdit_;
    QPushButton* SNFind_;
    QPushButton* SNLoad_;
    QTabWidget* pcFaces_;
    std::string keptType_;
    std::string keptParams_;
    QWidget* keptTab_ = nullptr;
    std::function<std::vector<std::string>(const std::string&)> search_;
};

}  // namespace tsk::gui
