#pragma once
// The form of the GSM page: edits, selectors and check boxes for the settings image, the recipient
// (profile) selector and the selection grid. Every change is stored into the image at once; nothing goes
// to the controller before Write.
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "core/controller_pages/gsm_settings.h"
#include "core/controller_pages/module_capability.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

namespace tsk::gui {

class TGsmSelectionGrid;

class TGsmSettingsEditor : public QWidget {
    Q_OBJECT
   public:
    explicit TGsmSettingsEditor(tsk::TGsmSettings& image, QWidget* parent = nullptr);

    // The module slot the form shows (the slot selector has no tabs: always 0).
    size_t Slot() const { return slot_; }
    // The selected recipient 0..3, -1 when none.
    int Recipient() const;

    // Every control from the image: the slot's controls, the recipients, the grid.
    void ShowSettings();
    // The controls of the shown slot: APN, SMTP, modes, TCP server, time-outs, addresses, NTP.
    void ShowSlot();
    // The four recipient items refilled from the image, the selection kept, an edit of an address
    // cancelled, the grid following the selected profile.
    void RefillRecipients();
    void ShowTimeouts();
    void ShowTcpServer();
    void ShowUtcOffset();
    void ShowProtocolAddresses();
    void ShowCheckMethod();
    void ClearApnPassword();
    void ClearSmtpPassword();
    // The read-only availability row "Доступно:".
    void ShowAvailability(const tsk::TGsmAvailability& available);
    // "Разрешение модемных соединений" as the operation found it (some firmware always allows them).
    void ShowModemCalls(bool on);
    // An address still being edited is taken as "Ввод" takes it.
    void TakeRecipientEdit() { EndRecipientEdit(true); }
    // Read and write set the caption and hint of the modem-restart time-out.
    void ShowRestartTimeoutCaption();

    // The control a macro names: its caption (a trailing ':' may be left out), qualified by its group's
    // title where the caption occurs twice ("Сервер SMTP/Пароль:"); a grid cell as "row caption/column".
    // Null when there is none.
    QWidget* Control(const QString& path) const;
    // A macro's click: a button is pressed, a check box toggled; "path=value" types the value into an edit,
    // chooses the item of a selector or sets a check box (1 / 0). Raises TError naming what it could not do.
    void ClickControl(const QString& command);
    // A macro's tab: "ДЛ-404" / "Контроллер", or a recipient "Профиль 0".."Профиль 3". False when none.
    bool SelectTabByName(const QString& name);

    // For the tests and the screenshot.
    TGsmSelectionGrid* Grid() const { return grid_; }
    QTabBar* DataTabs() const { return tabData_; }
    QComboBox* RecipientSelector() const { return cbRecipient_; }
    QLineEdit* RecipientEdit() const { return eRecipient_; }
    QToolButton* ParametersButton() const { return sbParams_; }
    QFrame* UpperPanel() const { return pnUpper_; }

   signals:
    // "Тестовая передача" (1) or "Синхронизировать сейчас" (2).
    void SpecialRequested(int request);

   protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    struct TNamedControl {
        QString group;
        QString caption;
        QWidget* widget;
    };

    tsk::TGsmModuleBlock& Block() { return image_.modules[slot_]; }
    tsk::TGsmRecord& ModeFlags() { return image_.ModeFlags(slot_); }

    QGroupBox* CreateApnGroup();
    QGroupBox* CreateSmtpGroup();
    QGroupBox* CreateModesGroup();
    QGroupBox* CreateRecipientsGroup();
    QWidget* CreateGridArea();
    QLineEdit* TextEdit(const QString& group, const QString& caption, size_t maxChars);
    QLineEdit* NumberEdit(const QString& group, const QString& caption, size_t maxChars, long long low,
                          long long high, bool digitsOnly);
    QCheckBox* CheckBox(const QString& group, const QString& caption);
    QComboBox* Selector(const QString& group, const QString& caption, const QStringList& items,
                        bool editable);
    QPushButton* Button(const QString& group, const QString& caption);
    void Name(const QString& group, const QString& caption, QWidget* widget);

    // The upper panel for the width the page has (the viewport of the scroll area it sits in): the access
    // groups beside the modes where both fit, else in a row above them, so that nothing scrolls sideways.
    void FitWidth(int available);
    void FitUpperPanel();
    void ParametersToggled(bool down);
    void SlotTabChanged(int index);
    void DataTabChanged(int index);
    void RecipientChanged();
    void ApplyProfileRule();
    void ProfileEnableClicked(bool on);
    void ModeBoxClicked(uint32_t bit, bool on);
    void TcpServerClicked(bool on);
    void TcpPortEdited(const QString& text);
    void SecureModeChanged(int index);
    void SmtpPortEdited(const QString& text);
    void ShowPasswordsToggled(bool on);
    void BeginRecipientEdit();
    void EndRecipientEdit(bool take);
    void ClearRecipient();
    void SetRecipientEditing(bool editing);
    // Changes made by the program, not by the user, store nothing.
    bool Loading() const { return loading_ > 0; }

    tsk::TGsmSettings& image_;
    size_t slot_ = 0;
    int dataTab_ = 0;
    int loading_ = 0;
    std::vector<TNamedControl> named_;

    QToolButton* sbParams_ = nullptr;
    QFrame* pnUpper_ = nullptr;
    QWidget* upperContent_ = nullptr;
    QBoxLayout* upperColumns_ = nullptr;
    QBoxLayout* accessGroups_ = nullptr;
    QGroupBox* apnGroup_ = nullptr;
    QGroupBox* smtpGroup_ = nullptr;
    QGroupBox* modesGroup_ = nullptr;
    bool sideBySide_ = true;
    QTabBar* tabModule_ = nullptr;
    QLineEdit* eApn_ = nullptr;
    QLineEdit* eApnUser_ = nullptr;
    QLineEdit* eApnPassword_ = nullptr;
    QLineEdit* eSmtpServer_ = nullptr;
    QComboBox* cbSmtpPort_ = nullptr;
    QComboBox* cbSecure_ = nullptr;
    QLineEdit* eSmtpUser_ = nullptr;
    QLineEdit* eSmtpPassword_ = nullptr;
    QLineEdit* eSenderName_ = nullptr;
    QLineEdit* eSenderEmail_ = nullptr;
    QCheckBox* cbShowPasswords_ = nullptr;
    std::array<QCheckBox*, 4> cbAvailable_{};
    QCheckBox* cbModemCalls_ = nullptr;
    QCheckBox* cbIncomingSms_ = nullptr;
    QCheckBox* cbTcpServer_ = nullptr;
    QLineEdit* eTcpPort_ = nullptr;
    QCheckBox* cbRouting_ = nullptr;
    QComboBox* cbRadio_ = nullptr;
    QComboBox* cbCheckMethod_ = nullptr;
    std::array<QLineEdit*, tsk::kGsmTimeoutCount> eTimeout_{};
    std::array<QLabel*, tsk::kGsmTimeoutCount> lbTimeout_{};
    QLineEdit* eGss_ = nullptr;
    QLineEdit* ePhysical_ = nullptr;
    QLineEdit* eLogical_ = nullptr;
    QCheckBox* cbNtp_ = nullptr;
    QLineEdit* eNtpServer_ = nullptr;
    QLineEdit* eNtpPort_ = nullptr;
    QLineEdit* eUtc_ = nullptr;
    QComboBox* cbRecipient_ = nullptr;
    QPushButton* btChange_ = nullptr;
    QPushButton* btClear_ = nullptr;
    QLineEdit* eRecipient_ = nullptr;
    QPushButton* btEnter_ = nullptr;
    QPushButton* btCancel_ = nullptr;
    QCheckBox* cbProfileEnabled_ = nullptr;
    QTabBar* tabData_ = nullptr;
    TGsmSelectionGrid* grid_ = nullptr;
};

}  // namespace tsk::gui
