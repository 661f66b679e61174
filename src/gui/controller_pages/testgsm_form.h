#pragma once
// "Результаты тестов": the window the modem monitor fills every cycle with what the GSM module is doing
// (current and test transmission, profile, time synchronisation, status indicators, signal quality and the
// modem's identification texts). It does no device work: the monitor writes its fields and reads its two
// request flags.
#include <QDialog>
#include <QString>
#include <functional>

#include "core/controller_pages/gsm_status.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tsk::gui {

class TTestGSMForm : public QDialog {
    Q_OBJECT
   public:
    explicit TTestGSMForm(QWidget* parent = nullptr);

    // "Ввод" was pressed: the monitor ends and destroys the window.
    bool CloseRequested() const { return closeRequested_; }
    // The restart button was pressed; the monitor clears it once the modem was told.
    bool ResetRequested() const { return resetRequested_; }
    void ClearResetRequest() { resetRequested_ = false; }

    void ShowCurrent(const QString& code, const QString& text);
    void ShowTest(const QString& code, const QString& text);
    void ShowProfile(const QString& number, const QString& name);
    void ShowSyncAttempt(const QString& code, const QString& text);
    void ShowSyncSuccess(const QString& code, const QString& text, const QString& correction);
    // The caption "Результаты тестов (CSQ=...)".
    void ShowSignalQuality(const QString& csq);
    // The indicators as the module's status flags set them; shows the status panel and the restart button.
    void ShowIndicators(const tsk::TModemIndicators& indicators);
    // The hint of the "CSD" indicator: the collected identification and signal-quality text.
    void SetModemHint(const QString& text);
    QString ModemHint() const { return modemHint_; }

    // The information button is down: the monitor reads the chosen text each cycle.
    bool InfoRequested() const;
    // 0 "Rev.", 1 "IMEI", 2 "IMSI", 3 "CCID".
    int InfoItem() const;
    void ShowInfo(const QString& text);

    // How the CSD indicator's hint reaches the screen (the main window's hint beside the pointer).
    void SetHintDisplay(std::function<void(const QString&, QWidget*)> display) {
        hintDisplay_ = std::move(display);
    }

    // For the tests and the screenshot: the controls by their role.
    QPushButton* EnterButton() const { return btEnter_; }
    QPushButton* RestartButton() const { return btRestart_; }
    QToolButton* InfoButton() const { return sbInfo_; }
    QComboBox* InfoSelector() const { return cbInfo_; }
    QLineEdit* InfoText() const { return eInfo_; }
    QFrame* StatusPanel() const { return pnStatus_; }
    QLabel* Indicator(const QString& name) const;
    QLineEdit* Field(const QString& label, int column) const;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

   private:
    void InfoToggled(bool down);

    QLabel* lbCsd_ = nullptr;
    QLabel* lbTcp_ = nullptr;
    QLabel* lbNtp_ = nullptr;
    QLabel* lbSms_ = nullptr;
    QLabel* lbSend_ = nullptr;
    QFrame* pnStatus_ = nullptr;
    QPushButton* btEnter_ = nullptr;
    QPushButton* btRestart_ = nullptr;
    QToolButton* sbInfo_ = nullptr;
    QComboBox* cbInfo_ = nullptr;
    QLineEdit* eInfo_ = nullptr;
    QString modemHint_;
    std::function<void(const QString&, QWidget*)> hintDisplay_;
    int normalHeight_ = 0;
    bool closeRequested_ = false;
    bool resetRequested_ = false;
};

}  // namespace tsk::gui
