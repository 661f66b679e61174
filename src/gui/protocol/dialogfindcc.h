#pragma once
// The search for the controllers on a shared line ("Поиск счетчиков"): its parameters, the list of the
// serial numbers found, their saving to a list file.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace tsk::gui {

class TFindCC : public QDialog {
    Q_OBJECT
   public:
    // closeDeviceLine: frees the application's line before the search opens its own.
    explicit TFindCC(std::function<void()> closeDeviceLine, QWidget* parent = nullptr);

    void SetProfile(const std::string& profile) { profile_ = profile; }
    std::vector<std::string> Found() const;

    // "Найти": runs the search with the dialog's parameters. Messages go through the user interface.
    void SearchClick();
    // "Сохранить": writes the found list to a file the user picks under LIST_SN.
    void SaveClick();
    // The found list into file, one serial number a line (CP1251, replaced atomically); errors are told.
    void SaveList(const QString& file);

    void done(int result) override;

   private:
    void StoreSettings();
    void ShowCount(size_t count);

    std::string profile_;
    bool searching_ = false;  // the dialog stays until the search has ended (the wait window cancels it)
    std::function<void()> closeDeviceLine_;
    QLineEdit* eLoSN_;
    QLineEdit* eHiSN_;
    QSpinBox* seCntNode_;
    QSpinBox* seTmOut_;
    QGroupBox* gbFound_;
    QListWidget* lbFound_;
    QProgressBar* pbSearch_;
    QPushButton* btFind_;
    QPushButton* btSave_;
};

// Shows the search dialog modally for the profile; returns the serial numbers listed when it closes (the
// last search's, which stay until the next search).
std::vector<std::string> RunFindCC(TFindCC& dialog, const std::string& profile);

}  // namespace tsk::gui
