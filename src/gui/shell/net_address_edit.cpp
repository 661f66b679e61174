/*
 * A spin box for an address from 0 to 255 whose value lives only as the line edit's text. validate
 * admits digits only. TextEdited turns any text that is not a number in range into "0" and reports
 * the address. stepBy and SetValue clamp to the range, and stepEnabled reads the text back through
 * Value to grey out the arrow at either end.
 */
#include "gui/shell/net_address_edit.h"

#include <QLineEdit>
#include <algorithm>

namespace tsk::gui {
namespace {

constexpr int kMaxAddress = 255;

// The address in a text of digits; -1 when it is not one.
int AddressOf(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    // "256" or an empty text gives -1, and "007" gives 7.
    return ok && n >= 0 && n <= kMaxAddress ? n : -1;
}

}  // namespace

TNetAddressEdit::TNetAddressEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setText(QStringLiteral("0"));
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TNetAddressEdit::TextEdited);
}

// max turns -1 into 0, so a text not yet reset reads as address 0.
int TNetAddressEdit::Value() const { return std::max(0, AddressOf(lineEdit()->text())); }

void TNetAddressEdit::SetValue(int address) {
    // setText does not emit textEdited, which fires only on user edits, so AddressEdited is not
    // sent here.
    lineEdit()->setText(QString::number(std::clamp(address, 0, kMaxAddress)));
    update();  // the arrows' enabled state follows the value
}

QValidator::State TNetAddressEdit::validate(QString& input, int& /*pos*/) const {
    for (const QChar c : input) {
        // Any non-digit, such as a sign or a space, is refused here. The range is checked later,
        // in TextEdited.
        if (c < u'0' || c > u'9') return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void TNetAddressEdit::TextEdited(const QString& text) {
    int address = AddressOf(text);
    if (address < 0) {
        address = 0;
        lineEdit()->setText(QStringLiteral("0"));
    }
    update();
    emit AddressEdited(address);
}

void TNetAddressEdit::stepBy(int steps) {
    // 254 stepped by 5 gives 255, and 1 stepped by -3 gives 0.
    const int address = std::clamp(Value() + steps, 0, kMaxAddress);
    lineEdit()->setText(QString::number(address));
    update();
    emit AddressEdited(address);
}

QAbstractSpinBox::StepEnabled TNetAddressEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (Value() < kMaxAddress) enabled |= StepUpEnabled;
    if (Value() > 0) enabled |= StepDownEnabled;
    return enabled;
}

QSize TNetAddressEdit::sizeHint() const {
    // Room for "255" and the arrows; the base class knows no value range to measure.
    QSize size = QAbstractSpinBox::sizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("2550")) + 32);
    return size;
}

QSize TNetAddressEdit::minimumSizeHint() const { return sizeHint(); }

}  // namespace tsk::gui
