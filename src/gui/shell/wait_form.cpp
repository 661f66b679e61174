/*
 * Builds a small, always-on-top dialog with a sunken status label, a progress bar that starts
 * hidden and a cancel button, centres it on its owner and shows it from the constructor. A 100 ms
 * timer drives Animate. Animate steps a spinner character into the optional activity label and
 * swings a run of trailing blanks between 0 and kMaxPad, then ShowStatus redraws both labels at
 * once. Cancel only sets a flag, which callers read through Cancelled. The button, Escape and the
 * close box all lead to it, and a close request never hides the window.
 */
#include "gui/shell/wait_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tsk::gui {
namespace {

// Timer period: each spinner character holds for 100 ms, so one pass through the eight-character
// string takes 800 ms.
constexpr int kAnimationMs = 100;
// The pad moves one blank per tick and climbs 0→8, then falls 8→0. A full swing is 16 ticks, or
// 1.6 s.
constexpr int kMaxPad = 8;
// Em dash, em dash, backslash, backslash, bar, bar, slash, slash: a bar turning at half speed.
const QString kSpinner = QStringLiteral("\u2014\u2014\\\\||//");

}  // namespace

TWaitForm::TWaitForm(QWidget* owner, QLabel* activityPanel)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      status_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      cancelButton_(new QPushButton(QStringLiteral("Отмена"), this)),
      activityPanel_(activityPanel) {
    setObjectName(QStringLiteral("WaitForm"));
    setWindowTitle(QStringLiteral("Подождите !!!"));
    // Closing must never destroy the form, because its Cancelled flag is still read after the user
    // has asked to stop.
    setAttribute(Qt::WA_DeleteOnClose, false);

    status_->setObjectName(QStringLiteral("lbStatus"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->setAlignment(Qt::AlignCenter);
    // Leaves 8 pixels above one line of text for the sunken panel frame.
    status_->setMinimumHeight(status_->fontMetrics().height() + 8);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    // The range matches SetProgress, which caps values above 100 and hides the bar on negatives.
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(14);
    // Hidden, it keeps its place: the window does not jump when a page shows it.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    progress_->hide();
    cancelButton_->setObjectName(QStringLiteral("btCancel"));
    connect(cancelButton_, &QPushButton::clicked, this, &TWaitForm::Cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    // With the size fixed, neither the drifting blanks nor showing the progress bar can resize the
    // window.
    setFixedSize(363, 104);

    // Example: an owner frame of 800x600 at (100,100) has its centre at (499,399), so the 363x104
    // form goes to (318,347).
    if (owner) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Draws the empty text at once instead of waiting 100 ms for the first tick.
    ShowStatus();
    connect(&timer_, &QTimer::timeout, this, &TWaitForm::Animate);
    timer_.start(kAnimationMs);
    show();
}

TWaitForm::~TWaitForm() {
    // The timer stops first, so no tick writes into the activity label after it is cleared; the
    // QPointer reads null if that label is already gone.
    timer_.stop();
    if (activityPanel_) activityPanel_->clear();
}

void TWaitForm::SetText(const QString& text) {
    text_ = text;
    ShowStatus();
}

void TWaitForm::Cancel() { cancelled_ = true; }

// Example: 150 shows a full bar, 0 an empty one and -1 hides it. The last value stays set while
// the bar is hidden.
void TWaitForm::SetProgress(int percent) {
    if (percent < 0) {
        progress_->hide();
        return;
    }
    progress_->setValue(std::min(percent, 100));
    progress_->show();
}

// Also false while the form itself is not shown, not only after SetProgress(-1).
bool TWaitForm::ProgressVisible() const { return progress_->isVisible(); }

QString TWaitForm::StatusLine() const { return status_->text(); }

void TWaitForm::Animate() {
    spinner_ = (spinner_ + 1) % static_cast<int>(kSpinner.size());
    if (activityPanel_) activityPanel_->setText(kSpinner.at(spinner_));
    if (rising_) {
        if (++pad_ >= kMaxPad) rising_ = false;
    } else {
        if (--pad_ <= 0) rising_ = true;
    }
    ShowStatus();
}

void TWaitForm::ShowStatus() {
    // The blanks are appended to centred text, so the words drift left as the pad grows; eight
    // blanks shift them by about four blank widths.
    status_->setText(text_ + QString(pad_, u' '));
    // Painted at once: the device loop may not come back to the event loop before the next step.
    status_->repaint();
    if (activityPanel_) activityPanel_->repaint();
}

void TWaitForm::closeEvent(QCloseEvent* event) {
    // The window goes when the operation ends; closing it by hand means "stop".
    Cancel();
    event->ignore();
}

void TWaitForm::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed here and only sets the flag; every other key goes on to the base handler.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tsk::gui
