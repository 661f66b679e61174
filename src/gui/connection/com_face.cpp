/*
 * Edits a serial line's settings in a two-column grid and moves them between a SerialSettings
 * value and the controls. The constructor adds one labelled row per control. It then loads the
 * profile's settings, which marks the editor active, or else the defaults, and shows them.
 * Subclasses then hide rows or make the port free text. Collect reads the controls back into the
 * settings, raising TError for a bad port or speed, and ParamText turns them into text together
 * with the defaults.
 */
#include "gui/connection/com_face.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "core/error.h"

namespace tsk::gui {
namespace {

QLineEdit* DigitsEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The pattern also accepts an empty text, which TimeOrZero reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

QComboBox* List(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

uint32_t TimeOrZero(const QLineEdit* edit) {
    bool ok = false;
    // An empty text, or one too large for an unsigned int, fails to convert and gives 0.
    const uint value = edit->text().toUInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

int FieldInteger(const QString& field, const QString& text) {
    bool ok = false;
    // Surrounding spaces are ignored: " 9600 " gives 9600. "96k" raises a TError that names the
    // field.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw TError((field + QStringLiteral(" '") + text + QStringLiteral("' не является целым числом"))
                         .toStdString());
    return value;
}

TComFace::TComFace(const SerialSettings& defaults, const SerialSettings* profileSettings,
                   const QStringList& portNames, QWidget* parent)
    : TPortFace(parent),
      cbNumPort_(List("cbNumPort", portNames, this)),
      cbBaudrate_(List("cbBaudrate",
                       {QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("600"),
                        QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                        QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")},
                       this)),
      cbParity_(List(
          "cbParity",
          {QStringLiteral("без паритета"), QStringLiteral("нечетность"), QStringLiteral("четность")}, this)),
      cbNumStop_(List("cbNumStop", {QStringLiteral("1"), QStringLiteral("2")}, this)),
      cbHandshake_(List("cbHandshake",
                        {QStringLiteral("нет"), QStringLiteral("запитка от RTS"),
                         QStringLiteral("аппаратное"), QStringLiteral("переключение RTS ")},
                        this)),
      eTimeout_(DigitsEdit("eTimeout", this)),
      eTimeInterval_(DigitsEdit("eTimeInterval", this)),
      cbEchoPresent_(new QCheckBox(QStringLiteral("Контроль ''эхо-сигнала'"), this)),
      defaults_(defaults),
      settings_(defaults),
      grid_(new QGridLayout(this)) {
    // Editable, so a speed missing from the list can be typed.
    cbBaudrate_->setEditable(true);
    cbEchoPresent_->setObjectName(QStringLiteral("cbEchoPresent"));
    AddRow(QStringLiteral("Номер  порта:"), cbNumPort_);
    AddRow(QStringLiteral("Скорость обмена:"), cbBaudrate_);
    AddRow(QStringLiteral("Вид паритета:"), cbParity_);
    AddRow(QStringLiteral("Число стоповых бит:"), cbNumStop_);
    AddRow(QStringLiteral("Управление потоком:"), cbHandshake_);
    AddRow(QStringLiteral("Время ожидания ответа (мс):"), eTimeout_);
    AddRow(QStringLiteral("Интервал между байтами (мс):"), eTimeInterval_);
    // The echo box has its own row across both columns and no label, so ShowRow on it hides only
    // the box.
    grid_->addWidget(cbEchoPresent_, grid_->rowCount(), 0, 1, 2);
    // An empty stretching row at the bottom keeps the rows packed at the top when the editor is
    // taller than they need.
    grid_->setRowStretch(grid_->rowCount(), 1);
    // Both time rows start hidden, and variants show the ones their line uses.
    ShowTimeFields(false, false);

    if (profileSettings) {
        settings_ = *profileSettings;
        active_ = true;
    }
    ShowSettings();
}

void TComFace::AddRow(const QString& label, QWidget* control) {
    const int row = grid_->rowCount();
    auto* text = new QLabel(label, this);
    text->setBuddy(control);
    // ShowRow finds a control's label through this map.
    labels_.insert(control, text);
    grid_->addWidget(text, row, 0);
    grid_->addWidget(control, row, 1);
}

void TComFace::ShowRow(QWidget* control, bool shown) {
    control->setVisible(shown);
    // value() gives null for a control without a label, such as the echo box.
    if (QLabel* label = labels_.value(control)) label->setVisible(shown);
}

void TComFace::ShowTimeFields(bool answerTimeout, bool byteInterval) {
    ShowRow(eTimeout_, answerTimeout);
    ShowRow(eTimeInterval_, byteInterval);
}

void TComFace::MakePortEditable() {
    const QString current = cbNumPort_->currentText();
    cbNumPort_->setEditable(true);
    // An active editor shows its profile's port as text. Otherwise the port already selected from
    // the list is kept.
    cbNumPort_->setEditText(active_ ? ComPortText(settings_.portNumber) : current);
}

void TComFace::ShowSettings() {
    const QString port = ComPortText(settings_.portNumber);
    int index = cbNumPort_->findText(port);
    // A profile's own port stays selectable while its adapter is unplugged: saving must not move it.
    if (index < 0 && active_) {
        cbNumPort_->insertItem(0, port);
        index = 0;
    }
    cbNumPort_->setCurrentIndex(index < 0 ? 0 : index);
    cbBaudrate_->setEditText(QString::number(settings_.baudRate));
    cbParity_->setCurrentIndex(settings_.parity);
    // The list holds "1" and "2", so stopBits 1 maps to index 0 and 2 to index 1. A zero stop-bit
    // count also shows 1.
    cbNumStop_->setCurrentIndex(settings_.stopBits > 0 ? settings_.stopBits - 1 : 0);
    cbHandshake_->setCurrentIndex(settings_.handshake);
    eTimeout_->setText(QString::number(settings_.answerTimeout));
    eTimeInterval_->setText(QString::number(settings_.byteInterval));
    cbEchoPresent_->setChecked(settings_.echoCheck != 0);
}

void TComFace::Collect() {
    const int port = ComPortNumber(cbNumPort_->currentText());
    // The port and the speed are checked before settings_ is touched, so either error leaves the
    // settings as they were.
    if (port < 1 || port > 255) {
        throw TError(
            ("Номер порта '" + cbNumPort_->currentText() + "' вне пределов COM1..COM255").toStdString());
    }
    const int baud = FieldInteger(QStringLiteral("Скорость обмена:"), cbBaudrate_->currentText());
    // "0" or "-300" passes FieldInteger but is refused here.
    if (baud <= 0) {
        throw TError(
            ("Скорость обмена '" + cbBaudrate_->currentText() + "' должна быть больше нуля").toStdString());
    }
    settings_.portNumber = static_cast<uint8_t>(port);
    settings_.baudRate = static_cast<uint32_t>(baud);
    // An empty list gives index -1, which is stored as 0.
    settings_.parity = static_cast<uint8_t>(std::max(cbParity_->currentIndex(), 0));
    settings_.handshake = static_cast<uint8_t>(std::max(cbHandshake_->currentIndex(), 0));
    // The count is read from the item text ("1" or "2"), not from the index.
    settings_.stopBits =
        static_cast<uint8_t>(FieldInteger(QStringLiteral("Число стоповых бит:"), cbNumStop_->currentText()));
    settings_.answerTimeout = TimeOrZero(eTimeout_);
    settings_.byteInterval = TimeOrZero(eTimeInterval_);
    settings_.echoCheck = cbEchoPresent_->isChecked() ? 1 : 0;
}

// The text reflects the settings from the last successful Collect, or from the constructor if
// Collect has not yet succeeded.
std::string TComFace::ParamText() const { return ComposeSerialSettings(settings_, defaults_); }

}  // namespace tsk::gui
