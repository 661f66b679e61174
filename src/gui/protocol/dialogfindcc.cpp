/*
 * Runs the controller search dialog. The constructor loads the saved search settings into the
 * fields, and done stores them back on any close. SearchClick validates the bounds and the
 * time-out, then opens its own connection with the profile set through SetProfile. It runs a
 * TControllerSearch whose callbacks fill the list and the progress bar as results arrive. While
 * searching_ is set, done refuses to close. Found reads the serial numbers back from the list
 * widget, and SaveClick writes them to a list file.
 */
#include "gui/protocol/dialogfindcc.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

#include "core/error.h"
#include "core/protocol/connection.h"
#include "core/protocol/controller_search.h"
#include "core/protocol/profile_list.h"
#include "core/protocol/search_settings.h"
#include "core/protocol/wait_guard.h"
#include "core/user_interface.h"

namespace tsk::gui {
namespace {

constexpr const char* kTitle = "Поиск счетчиков";
constexpr const char* kFoundTitle = "Найденные счетчики";
constexpr const char* kBusyText = "COM-порт занят. Перед поиском счетчиков закройте соединение.";

}  // namespace

TFindCC::TFindCC(std::function<void()> closeDeviceLine, QWidget* parent)
    : QDialog(parent),
      closeDeviceLine_(std::move(closeDeviceLine)),
      eLoSN_(new QLineEdit(this)),
      eHiSN_(new QLineEdit(this)),
      seCntNode_(new QSpinBox(this)),
      seTmOut_(new QSpinBox(this)),
      gbFound_(new QGroupBox(QString::fromUtf8(kFoundTitle), this)),
      lbFound_(new QListWidget(gbFound_)),
      pbSearch_(new QProgressBar(this)),
      btFind_(new QPushButton(QStringLiteral("Найти"), this)),
      btSave_(new QPushButton(QStringLiteral("Сохранить"), this)) {
    setObjectName(QStringLiteral("FindCC"));
    setWindowTitle(QString::fromUtf8(kTitle));
    eLoSN_->setObjectName(QStringLiteral("eLoSN"));
    eHiSN_->setObjectName(QStringLiteral("eHiSN"));
    seCntNode_->setObjectName(QStringLiteral("seCntNode"));
    seTmOut_->setObjectName(QStringLiteral("seTmOut"));
    lbFound_->setObjectName(QStringLiteral("lbFound"));
    gbFound_->setObjectName(QStringLiteral("gbFound"));
    pbSearch_->setObjectName(QStringLiteral("pbSearch"));
    btFind_->setObjectName(QStringLiteral("btFind"));
    btSave_->setObjectName(QStringLiteral("btSave"));
    eLoSN_->setToolTip(QStringLiteral(
        "Данное поле должно содержать минимальные значения цифр заводского номера искомых счетчиков"));
    eHiSN_->setToolTip(QStringLiteral(
        "Данное поле должно содержать максимальные значения цифр заводского номера искомых счетчиков"));
    seCntNode_->setToolTip(
        QStringLiteral("Если указать значение больше нуля, то поиск будет остановлен как "
                       "только будет найдено искомое количество счетчиков"));
    seTmOut_->setToolTip(QStringLiteral("Максимальное время ожидания ответа"));
    // The limits come from the search constants, so the spin boxes cannot hold values the search
    // rejects.
    seCntNode_->setRange(0, kSearchCountMax);
    seTmOut_->setRange(0, kSearchTimeoutMaxMs);
    seTmOut_->setSingleStep(100);

    // Settings are read once, on construction. They are written back only through StoreSettings,
    // from done.
    const TSearchSettings settings = LoadSearchSettings();
    eLoSN_->setText(QString::fromStdString(settings.low));
    eHiSN_->setText(QString::fromStdString(settings.high));
    seCntNode_->setValue(settings.countLimit);
    seTmOut_->setValue(settings.timeoutMs);

    auto* parameters = new QGroupBox(QStringLiteral("Параметры поиска"), this);
    auto* form = new QFormLayout(parameters);
    form->addRow(QStringLiteral("Начальный S/N: "), eLoSN_);
    form->addRow(QStringLiteral("Конечный S/N: "), eHiSN_);
    form->addRow(QStringLiteral("Количество счетчиков:"), seCntNode_);
    form->addRow(QStringLiteral("Таймаут для поиска:"), seTmOut_);
    auto* foundLayout = new QVBoxLayout(gbFound_);
    foundLayout->addWidget(lbFound_);

    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    btFind_->setDefault(true);
    connect(btFind_, &QPushButton::clicked, this, &TFindCC::SearchClick);
    connect(btSave_, &QPushButton::clicked, this, &TFindCC::SaveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btFind_);
    buttons->addWidget(btSave_);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parameters);
    layout->addWidget(gbFound_, 1);
    layout->addWidget(pbSearch_);
    layout->addLayout(buttons);
}

// The list widget is the only store of the results, so Found returns whatever the last search
// left, in the order the results were found.
std::vector<std::string> TFindCC::Found() const {
    std::vector<std::string> serials;
    for (int i = 0; i < lbFound_->count(); ++i) serials.push_back(lbFound_->item(i)->text().toStdString());
    return serials;
}

void TFindCC::ShowCount(size_t count) {
    gbFound_->setTitle(QString::fromUtf8(kFoundTitle) + QStringLiteral(" - ") + QString::number(count));
}

// Bounds and time-out are checked before anything is cleared, so a rejected click keeps the
// previous results on screen.
void TFindCC::SearchClick() {
    TSearchBounds bounds;
    try {
        bounds =
            MakeSearchBounds(eLoSN_->text().trimmed().toStdString(), eHiSN_->text().trimmed().toStdString());
    } catch (const TError& e) {
        UserInterface().ShowWarning(e.what());
        return;
    }
    if (seTmOut_->value() <= 0) {
        // A zero time-out would leave every probe to the port's own time-out.
        UserInterface().ShowWarning("Таймаут для поиска должен быть больше нуля (до " +
                                    std::to_string(kSearchTimeoutMaxMs) + " мс)");
        return;
    }
    const int limit = seCntNode_->value();
    // With a count limit, the bar counts controllers found. With a limit of 0, it runs up to
    // kSearchProgressMax, following the values the search reports.
    pbSearch_->setRange(0, limit > 0 ? limit : static_cast<int>(kSearchProgressMax));
    pbSearch_->setValue(0);
    lbFound_->clear();
    gbFound_->setTitle(QString::fromUtf8(kFoundTitle));
    btFind_->setEnabled(false);
    // From here until the flag is reset below, done ignores every attempt to close the dialog.
    searching_ = true;

    TConnection connection;
    TControllerSearch search(connection);
    search.SetTimeout(seTmOut_->value());
    search.SetCountLimit(limit);
    search.SetOnFound([this](const std::string& serial) {
        lbFound_->addItem(QString::fromStdString(serial));
        ShowCount(static_cast<size_t>(lbFound_->count()));
    });
    search.SetOnProgress([this](uint32_t value) { pbSearch_->setValue(static_cast<int>(value)); });
    bool completed = false;
    try {
        // The application's own line is closed first, so that this connection can open the port.
        if (closeDeviceLine_) closeDeviceLine_();
        connection.Connect(profile_);
        {
            // A TWait is created only when no wait window is already shown. The optional ends it
            // at the close of this block, before the connection closes.
            const bool ownWait = !UserInterface().HasWaitWindow();
            std::optional<TWait> wait;
            if (ownWait) {
                wait.emplace();
                UserInterface().SetWaitText("Идет поиск счетчиков.");
            }
            try {
                search.Search(bounds);
            } catch (const TError&) {
                // The user's cancel inside a port ends the search as the cancel button does.
                if (!UserInterface().CheckAbort()) throw;
            }
        }
        connection.Close();
        completed = true;
    } catch (const TError& e) {
        connection.Close();
        UserInterface().ShowMessage(kTitle, std::string(kBusyText) + "\n" + e.what());
    }
    // The button and the flag are reset on both paths, after success and after a TError.
    btFind_->setEnabled(true);
    searching_ = false;
    if (completed) {
        pbSearch_->setValue(pbSearch_->maximum());
        UserInterface().ShowMessage(kTitle, "Поиск завершен");
    }
}

void TFindCC::SaveClick() {
    const QString folder = QString::fromStdString(SerialListFolder());
    QDir().mkpath(folder);
    QString file = QFileDialog::getSaveFileName(this, QString(), folder,
                                                QStringLiteral("Файлы с заводскими номерами (*.snlst)"));
    if (file.isEmpty()) return;
    // A name typed without an extension gets the list extension appended.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".") + QLatin1String(kSerialListExtension);
    SaveList(file);
}

void TFindCC::SaveList(const QString& file) {
    try {
        // Errors from writing are shown as a warning. The dialog and its list stay as they were.
        SaveSerialNumbers(file.toStdString(), Found());
    } catch (const TError& e) {
        UserInterface().ShowWarning(e.what());
    }
}

void TFindCC::StoreSettings() {
    TSearchSettings settings;
    settings.low = eLoSN_->text().trimmed().toStdString();
    settings.high = eHiSN_->text().trimmed().toStdString();
    settings.countLimit = seCntNode_->value();
    settings.timeoutMs = seTmOut_->value();
    try {
        SaveSearchSettings(settings);
    } catch (const TError& e) {
        UserInterface().ShowWarning(std::string("Настройки программы не сохранены.\n") + e.what());
    }
}

void TFindCC::done(int result) {
    // Closing is refused while a search runs, including Escape and the Exit button. Every other
    // close saves the settings, whether it accepts or rejects.
    if (searching_) return;
    StoreSettings();
    QDialog::done(result);
}

// The profile is set before exec, because SearchClick connects with it.
std::vector<std::string> RunFindCC(TFindCC& dialog, const std::string& profile) {
    dialog.SetProfile(profile);
    dialog.exec();
    return dialog.Found();
}

}  // namespace tsk::gui
