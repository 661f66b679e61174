/*
 * Builds the converter editor on top of the serial-line face: it hides the serial controls and
 * adds seven labelled line edits, filled from the profile's TCP settings when given, otherwise
 * from built-in defaults. Collect() trims each edit, refuses any text holding a character that
 * would break the profile line, and stores the texts. ParamText() joins the stored texts with
 * commas in field order. texts_ starts as what the edits show, so ParamText() gives a full line
 * even before Collect() runs.
 */
#include "gui/connection/xport_face.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/connection/com_variants.h"
#include "core/connection/xport.h"
#include "core/error.h"

namespace tsk::gui {
namespace {

struct TField {
    const char* name;
    const char* label;
    const char* initial;
};

// The order here is the order of the fields in ParamText() and must match the order in which the
// constructor fills them from TcpSettings; name becomes the edit's object name.
constexpr TField kFields[TXPortFace::kFieldCount] = {
    {"eIPAddress", "IP адрес:", "192.168.1.50"},
    {"eIPPort", "Номер порта:", "10001"},
    {"eAnswerTimeout", "Время ожидания ответа (мс):", "5000"},
    {"eByteInterval", "Интервал между байтами (мс):", "0"},
    {"eConnectTimeout", "Таймаут открытия соединения (мс):", "10000"},
    {"ePostConnectDelay", "Задержка после открытия соединения (мс):", "200"},
    {"ePreWriteDelay", "Задержка перед передачей пакета (мс):", "25"},
};

}  // namespace

TXPortFace::TXPortFace(const TcpSettings* tcp, QWidget* parent)
    : TComFace(TRS232::Defaults(), nullptr, {}, parent) {
    for (QWidget* serial :
         std::initializer_list<QWidget*>{cbNumPort_, cbBaudrate_, cbParity_, cbNumStop_, cbHandshake_,
                                         eTimeout_, eTimeInterval_, cbEchoPresent_}) {
        ShowRow(serial, false);
    }
    std::array<QString, kFieldCount> shown;
    for (size_t i = 0; i < kFieldCount; ++i) shown[i] = QString::fromUtf8(kFields[i].initial);
    if (tcp) {
        shown = {QString::fromStdString(tcp->host),    QString::fromStdString(tcp->portText),
                 QString::number(tcp->answerTimeout),  QString::number(tcp->byteInterval),
                 QString::number(tcp->connectTimeout), QString::number(tcp->postConnectDelay),
                 QString::number(tcp->preWriteDelay)};
        active_ = true;
    }
    QGridLayout* grid = Grid();
    for (size_t i = 0; i < kFieldCount; ++i) {
        auto* edit = new QLineEdit(shown[i], this);
        edit->setObjectName(QLatin1String(kFields[i].name));
        auto* label = new QLabel(QString::fromUtf8(kFields[i].label), this);
        label->setBuddy(edit);
        // Each pair goes on a new row below whatever the base grid already holds: label in column
        // 0, edit in column 1.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        fields_[i] = edit;
    }
    texts_ = shown;
}

void TXPortFace::Collect() {
    for (size_t i = 0; i < kFieldCount; ++i) {
        const QString text = fields_[i]->text().trimmed();
        // These would split the profile line in the wrong places.
        for (const QChar c : {u',', u'(', u')', u'[', u']', u'='}) {
            // The first bad field throws; fields before it are already stored in texts_, and later
            // ones keep their previous text.
            if (text.contains(c)) {
                throw TError(QStringLiteral("%1 '%2': знак '%3' недопустим")
                                 .arg(QString::fromUtf8(kFields[i].label), text, c)
                                 .toStdString());
            }
        }
        texts_[i] = text;
    }
}

std::string TXPortFace::ParamText() const {
    QStringList parts;
    for (const QString& text : texts_) parts << text;
    return parts.join(u',').toStdString();
}

}  // namespace tsk::gui
