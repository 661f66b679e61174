#pragma once
// "О программе...": the product name and its version with the build date.
#include <QDialog>

namespace tsk::gui {

inline constexpr const char* kProductName = "Сервис для модуля расширения «GSM/GPRS контроллер»";
inline constexpr const char* kFileVersion = "1.0.0.0";

// "1.0.0.0  (build on 05.03.2025)".
QString VersionLine();

class TAboutForm : public QDialog {
    Q_OBJECT
   public:
    explicit TAboutForm(QWidget* parent = nullptr);
};

}  // namespace tsk::gui
