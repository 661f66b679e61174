/*
 * Builds the non-modal "Результаты тестов" dialog, whose read-only fields the modem monitor fills
 * each cycle. Each field is given an object name of the form "caption#column", and Field finds it
 * again by that name, so the Show methods depend on the captions they pass matching the
 * constructor's captions exactly. The status panel of lamps and the restart button stay hidden
 * until the first ShowIndicators call. Buttons and window closing only set flags for the monitor
 * to poll, and the info button adds a fixed amount to the window's height to show an extra row.
 */
#include "gui/controller_pages/testgsm_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tsk::gui {
namespace {

// Pixels added to the dialog's height while the information row is shown; see InfoToggled.
constexpr int kInfoGrowth = 35;
constexpr int kCodeWidth = 44;
constexpr int kTextWidth = 360;

const QString kTitle = QStringLiteral("Результаты тестов");
const QColor kGreen(0, 230, 0);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kRed(255, 0, 0);

// A width of 0 leaves the field's width to the layout.
QLineEdit* ReadOnlyField(QWidget* parent, int width = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

QLabel* Lamp(const QString& caption, QWidget* parent) {
    auto* lamp = new QLabel(caption, parent);
    // The object name is the caption, so Indicator("CSD") finds the lamp with findChild.
    lamp->setObjectName(caption);
    lamp->setAlignment(Qt::AlignCenter);
    lamp->setFrameShape(QFrame::Panel);
    lamp->setFrameShadow(QFrame::Raised);
    lamp->setAutoFillBackground(true);
    // Each lamp is at least as wide as the text "TEST EMAIL" plus 12 pixels, so every lamp gets
    // the same minimum width whatever its caption.
    lamp->setMinimumWidth(QFontMetrics(lamp->font()).horizontalAdvance(QStringLiteral("TEST EMAIL")) + 12);
    return lamp;
}

// An invalid colour is the normal button face.
void Paint(QWidget* widget, const QColor& color) {
    // The Window role is the colour that an auto-filled background uses; Lamp and the status panel
    // both turn auto-fill on.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window,
                     color.isValid() ? color : widget->style()->standardPalette().color(QPalette::Button));
    widget->setPalette(palette);
}

QColor ColorOf(tsk::TIndicatorColor color) {
    switch (color) {
        case tsk::TIndicatorColor::Red: return kRed;
        case tsk::TIndicatorColor::Green: return kGreen;
        case tsk::TIndicatorColor::Yellow: return kYellow;
        case tsk::TIndicatorColor::Cyan: return kCyan;
        // Face returns an invalid colour, which Paint turns into the style's normal button face.
        case tsk::TIndicatorColor::Face: break;
    }
    return {};
}

}  // namespace

TTestGSMForm::TTestGSMForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
    setModal(false);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(4);
    // Each row puts the caption in column 0, a fixed-width code field in column 1 and a text field
    // in column 2. A 3-field row adds one more field in column 2 of the next grid row, so the
    // success row at 4 also takes row 5.
    const auto addRow = [&](int row, const QString& label, int fields) {
        auto* caption = new QLabel(label, this);
        rows->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* code = ReadOnlyField(this, kCodeWidth);
        // Names such as "Текущая передача:#0" are how Field and the Show methods find these edits
        // again.
        code->setObjectName(label + QStringLiteral("#0"));
        rows->addWidget(code, row, 1);
        QLineEdit* text = ReadOnlyField(this);
        text->setMinimumWidth(kTextWidth);
        text->setObjectName(label + QStringLiteral("#1"));
        rows->addWidget(text, row, 2);
        if (fields == 3) {
            QLineEdit* time = ReadOnlyField(this);
            time->setObjectName(label + QStringLiteral("#2"));
            rows->addWidget(time, row + 1, 2);
        }
    };
    addRow(0, QStringLiteral("Текущая передача:"), 2);
    addRow(1, QStringLiteral("Тестовая передача:"), 2);
    addRow(2, QStringLiteral("Текущий профиль:"), 2);
    addRow(3, QStringLiteral("Синхронизация времени:"), 2);
    addRow(4, QStringLiteral("Синхронизация времени (успешная):"), 3);
    // Only the text column stretches, so extra width goes to the long texts rather than to the
    // codes.
    rows->setColumnStretch(2, 1);

    pnStatus_ = new QFrame(this);
    pnStatus_->setFrameShape(QFrame::Panel);
    pnStatus_->setFrameShadow(QFrame::Sunken);
    pnStatus_->setAutoFillBackground(true);
    auto* lamps = new QHBoxLayout(pnStatus_);
    lamps->setContentsMargins(3, 3, 3, 3);
    lamps->setSpacing(3);
    lbCsd_ = Lamp(QStringLiteral("CSD"), pnStatus_);
    lbTcp_ = Lamp(QStringLiteral("TCP"), pnStatus_);
    lbNtp_ = Lamp(QStringLiteral("NTP"), pnStatus_);
    lbSms_ = Lamp(QStringLiteral("SMS"), pnStatus_);
    lbSend_ = Lamp(QStringLiteral("SEND"), pnStatus_);
    for (QLabel* lamp : {lbCsd_, lbTcp_, lbNtp_, lbSms_, lbSend_}) lamps->addWidget(lamp);
    // The two arrow cells are plain labels; nothing in this file paints or updates them.
    for (const char* arrow : {"<", ">"}) {
        auto* small = new QLabel(QString::fromLatin1(arrow), pnStatus_);
        small->setAlignment(Qt::AlignCenter);
        small->setFrameShape(QFrame::Panel);
        small->setFrameShadow(QFrame::Raised);
        small->setFixedWidth(16);
        lamps->addWidget(small);
    }
    pnStatus_->hide();
    // Mouse tracking sends MouseMove events to the filter without a button held, so the hint
    // follows the modifier keys while the pointer just rests on the lamp.
    lbCsd_->setMouseTracking(true);
    lbCsd_->installEventFilter(this);

    btRestart_ = new QPushButton(QStringLiteral("Перезапуск\nGSM-модема"), this);
    btRestart_->hide();
    // This only sets a flag; the monitor reads it through ResetRequested and clears it after
    // telling the modem.
    connect(btRestart_, &QPushButton::clicked, this, [this] { resetRequested_ = true; });
    btEnter_ = new QPushButton(QStringLiteral("Ввод"), this);
    btEnter_->setDefault(true);
    // This sets a flag instead of calling accept(), so the dialog stays open until the monitor
    // ends and destroys it.
    connect(btEnter_, &QPushButton::clicked, this, [this] { closeRequested_ = true; });

    sbInfo_ = new QToolButton(this);
    sbInfo_->setText(QStringLiteral("V"));
    sbInfo_->setToolTip(QStringLiteral("Rev., IMEI, IMSI, CCID"));
    sbInfo_->setCheckable(true);
    connect(sbInfo_, &QToolButton::toggled, this, &TTestGSMForm::InfoToggled);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sbInfo_, 0, Qt::AlignBottom);
    bottom->addWidget(pnStatus_, 1);
    bottom->addWidget(btRestart_);
    bottom->addWidget(btEnter_);

    cbInfo_ = new QComboBox(this);
    cbInfo_->addItems(
        {QStringLiteral("Rev."), QStringLiteral("IMEI"), QStringLiteral("IMSI"), QStringLiteral("CCID")});
    cbInfo_->setCurrentIndex(0);
    eInfo_ = ReadOnlyField(this);
    // Choosing another item clears the old text, so it is not shown under the new caption before
    // the monitor fills it.
    connect(cbInfo_, &QComboBox::currentIndexChanged, this, [this] { eInfo_->clear(); });
    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("info"));
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->addWidget(cbInfo_);
    infoRow->addWidget(eInfo_, 1);
    info->hide();
    cbInfo_->setEnabled(false);
    eInfo_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(bottom);
    layout->addWidget(info);
    // The natural height is fixed here; InfoToggled records it the first time the button is
    // toggled.
    adjustSize();
}

QLabel* TTestGSMForm::Indicator(const QString& name) const { return findChild<QLabel*>(name); }

QLineEdit* TTestGSMForm::Field(const QString& label, int column) const {
    return findChild<QLineEdit*>(label + QLatin1Char('#') + QString::number(column));
}

void TTestGSMForm::ShowCurrent(const QString& code, const QString& text) {
    // If the caption does not match the constructor's caption, Field returns null and this call
    // dereferences it.
    Field(QStringLiteral("Текущая передача:"), 0)->setText(code);
    Field(QStringLiteral("Текущая передача:"), 1)->setText(text);
}

void TTestGSMForm::ShowTest(const QString& code, const QString& text) {
    Field(QStringLiteral("Тестовая передача:"), 0)->setText(code);
    Field(QStringLiteral("Тестовая передача:"), 1)->setText(text);
}

void TTestGSMForm::ShowProfile(const QString& number, const QString& name) {
    Field(QStringLiteral("Текущий профиль:"), 0)->setText(number);
    Field(QStringLiteral("Текущий профиль:"), 1)->setText(name);
}

void TTestGSMForm::ShowSyncAttempt(const QString& code, const QString& text) {
    Field(QStringLiteral("Синхронизация времени:"), 0)->setText(code);
    Field(QStringLiteral("Синхронизация времени:"), 1)->setText(text);
}

void TTestGSMForm::ShowSyncSuccess(const QString& code, const QString& text, const QString& correction) {
    const QString label = QStringLiteral("Синхронизация времени (успешная):");
    Field(label, 0)->setText(code);
    Field(label, 1)->setText(text);
    Field(label, 2)->setText(correction);
}

void TTestGSMForm::ShowSignalQuality(const QString& csq) {
    // The whole caption is rebuilt from kTitle each time, so repeated calls do not stack
    // "(CSQ=...)" parts.
    setWindowTitle(kTitle + QStringLiteral(" (CSQ=") + csq + QLatin1Char(')'));
}

void TTestGSMForm::ShowIndicators(const tsk::TModemIndicators& indicators) {
    pnStatus_->show();
    btRestart_->show();
    Paint(pnStatus_, ColorOf(indicators.panel));
    Paint(lbCsd_, ColorOf(indicators.csd));
    Paint(lbTcp_, ColorOf(indicators.tcp));
    Paint(lbSms_, ColorOf(indicators.sms));
    Paint(lbNtp_, ColorOf(indicators.ntp));
    Paint(lbSend_, ColorOf(indicators.send));
    // The SEND lamp's text changes, but its object name stays "SEND", so Indicator still finds it.
    lbSend_->setText(QString::fromStdString(indicators.sendCaption));
}

void TTestGSMForm::SetModemHint(const QString& text) {
    modemHint_ = text;
    // The lamp's own tooltip stays empty; the text reaches the screen only through hintDisplay_ in
    // eventFilter.
    lbCsd_->setToolTip(QString());
}

bool TTestGSMForm::InfoRequested() const { return sbInfo_->isChecked(); }

int TTestGSMForm::InfoItem() const { return cbInfo_->currentIndex(); }

void TTestGSMForm::ShowInfo(const QString& text) { eInfo_->setText(text); }

void TTestGSMForm::InfoToggled(bool down) {
    auto* info = findChild<QWidget*>(QStringLiteral("info"));
    // The height is taken once, at the first toggle, so later toggles switch between two fixed
    // values: for a 200-pixel dialog, 235 with the row shown and 200 without. setFixedHeight also
    // keeps the user from resizing the height.
    if (normalHeight_ == 0) normalHeight_ = height();
    info->setVisible(down);
    cbInfo_->setEnabled(down);
    eInfo_->setEnabled(down);
    const int target = down ? normalHeight_ + kInfoGrowth : normalHeight_;
    setFixedHeight(target);
}

bool TTestGSMForm::eventFilter(QObject* watched, QEvent* event) {
    // If no hint display was given, the lamp never shows a hint.
    if (watched == lbCsd_ && event->type() == QEvent::MouseMove && hintDisplay_) {
        const auto held = static_cast<QMouseEvent*>(event)->modifiers();
        // The collected identification is for the service engineer who asks for it with Shift+Ctrl.
        if ((held & Qt::ShiftModifier) && (held & Qt::ControlModifier)) {
            hintDisplay_(modemHint_, lbCsd_);
        } else {
            // Without Shift+Ctrl held, an empty text is sent so the hint display shows nothing.
            hintDisplay_(QString(), lbCsd_);
        }
    }
    // The event is passed on, never consumed, so the lamp still gets its usual mouse handling.
    return QDialog::eventFilter(watched, event);
}

// Closing the window by its frame or Escape ends the monitor as "Ввод" does; the monitor destroys it.
void TTestGSMForm::closeEvent(QCloseEvent* event) {
    closeRequested_ = true;
    // Ignoring the event keeps the window open; only the monitor removes it, after it sees the
    // flag.
    event->ignore();
}

// Escape calls reject(); replacing it keeps QDialog from hiding the window and only raises the
// close flag.
void TTestGSMForm::reject() { closeRequested_ = true; }

}  // namespace tsk::gui
