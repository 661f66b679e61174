/*
 * Edits a dial-up modem's settings. The constructor fills the controls from a TModemPrm: the
 * profile's settings when one is given, which also marks the face active, or else the
 * default-constructed values. Collect reads the controls back into prm_, and ParamText composes
 * that into the profile's parameter text. The dial type lives in the profile as a 'P' or 'T'
 * prefix on the phone number; it is split into the combo on load and put back on collect. Collect
 * checks ranges and round-trips the composed text through ParseModemParams before replacing prm_,
 * so a failure keeps the last collected settings.
 */
#include "gui/connection/modem_face.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/error.h"

namespace tsk::gui {
namespace {

// Indices of the dial-type combo, matching the order of its items.
constexpr int kPulse = 0;
constexpr int kTone = 1;
// Fallbacks of the number fields when they hold no number.
constexpr int kBaudFallback = 9600;
constexpr int kWaitFallback = 15;
constexpr int kIdleFallback = 10;

// Parses trimmed decimal text: " 30 " gives 30, while an empty or non-numeric text gives fallback.
int NumberOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

// A digits-only field with no starting text. An emptied field is collected as its fallback.
QLineEdit* SecondsEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

}  // namespace

TModemFace::TModemFace(const TModemPrm* prm, const QStringList& portNames, QWidget* parent)
    : TPortFace(parent),
      edTelNumber_(new QLineEdit(this)),
      cbTypeDial_(new QComboBox(this)),
      cbNumPort_(new QComboBox(this)),
      cbBaudrate_(new QComboBox(this)),
      edInitString_(new QLineEdit(this)),
      edWaitConnect_(SecondsEdit("edWaitConnect", this)),
      eTimeout_(SecondsEdit("eTimeout", this)),
      useRLSD_(new QCheckBox(QStringLiteral("Использовать RLSD"), this)) {
    edTelNumber_->setObjectName(QStringLiteral("edTelNumber"));
    cbTypeDial_->setObjectName(QStringLiteral("cbTypeDial"));
    cbNumPort_->setObjectName(QStringLiteral("cbNumPort"));
    cbBaudrate_->setObjectName(QStringLiteral("cbBaudrate"));
    edInitString_->setObjectName(QStringLiteral("edInitString"));
    useRLSD_->setObjectName(QStringLiteral("useRLSD"));
    cbTypeDial_->addItems({QStringLiteral("импульсный"), QStringLiteral("тональный")});
    cbBaudrate_->setEditable(true);
    cbBaudrate_->addItems({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                           QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")});
    cbNumPort_->addItems(portNames);

    // Without prm, prm_ keeps TModemPrm's defaults and the face stays inactive.
    if (prm) {
        prm_ = *prm;
        active_ = true;
    }
    QString number = QString::fromStdString(prm_.phoneNumber);
    // "T123" selects tone and shows "123". A number without a prefix leaves the combo on its first
    // item, pulse.
    if (number.startsWith(u'P')) {
        cbTypeDial_->setCurrentIndex(kPulse);
        number.remove(0, 1);
    } else if (number.startsWith(u'T')) {
        cbTypeDial_->setCurrentIndex(kTone);
        number.remove(0, 1);
    }
    edTelNumber_->setText(number);
    const QString port = ComPortText(prm_.portNumber);
    int index = cbNumPort_->findText(port);
    // The profile's own port stays selectable while its modem is unplugged: saving must not move it.
    if (index < 0 && active_) {
        cbNumPort_->insertItem(0, port);
        index = 0;
    }
    // A port that isn't listed, on an inactive face, falls back to the first listed port.
    cbNumPort_->setCurrentIndex(index < 0 ? 0 : index);
    const int speed = cbBaudrate_->findText(QString::number(prm_.baudRate));
    // A speed not in the list shows as 9600.
    cbBaudrate_->setCurrentIndex(speed >= 0 ? speed : cbBaudrate_->findText(QStringLiteral("9600")));
    edInitString_->setText(QString::fromStdString(prm_.initString));
    edWaitConnect_->setText(QString::number(prm_.connectWait));
    eTimeout_->setText(QString::number(prm_.idleHangUp));
    useRLSD_->setChecked(prm_.useRlsd);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Номер телефона:"), edTelNumber_);
    form->addRow(QStringLiteral("Тип набора номера:"), cbTypeDial_);
    form->addRow(QStringLiteral("Номер  порта:"), cbNumPort_);
    form->addRow(QStringLiteral("Скорость обмена:"), cbBaudrate_);
    form->addRow(QStringLiteral("Строка инициализации:"), edInitString_);
    form->addRow(QStringLiteral("Ожидать соединение (с):"), edWaitConnect_);
    form->addRow(QStringLiteral("Отключить модем при простое (с):"), eTimeout_);
    form->addRow(useRLSD_);
}

void TModemFace::Collect() {
    TModemPrm prm;
    const QString number = edTelNumber_->text().trimmed();
    // An empty number is stored without a prefix, so the dial type is not kept.
    if (!number.isEmpty()) {
        prm.phoneNumber =
            ((cbTypeDial_->currentIndex() == kTone ? QStringLiteral("T") : QStringLiteral("P")) + number)
                .toStdString();
    }
    // "COM7" gives 7; a text with no number after its first three characters gives 1.
    const int port = ComPortNumber(cbNumPort_->currentText());
    const int baud = NumberOr(cbBaudrate_->currentText(), kBaudFallback);
    const int wait = NumberOr(edWaitConnect_->text(), kWaitFallback);
    const int idle = NumberOr(eTimeout_->text(), kIdleFallback);
    // Port must be 1..255, speed positive, and wait and idle at most 255 s; e.g. a wait of "300"
    // is refused.
    if (port < 1 || port > 255 || baud <= 0 || wait > 255 || idle > 255) {
        throw TError(
            "Недопустимое значение параметра модема (порт 1..255, время ожидания и простоя 0..255 с)");
    }
    prm.portNumber = static_cast<uint8_t>(port);
    prm.initString = edInitString_->text().toStdString();
    prm.baudRate = static_cast<uint32_t>(baud);
    prm.connectWait = static_cast<uint8_t>(wait);
    prm.idleHangUp = static_cast<uint8_t>(idle);
    prm.useRlsd = useRLSD_->isChecked();
    // The phone number and the init string reach the modem as commands: what the port would refuse is
    // told now, while the dialog is open.
    ParseModemParams(ComposeModemParams(prm));
    prm_ = prm;
}

}  // namespace tsk::gui
