/*
 * Shows a yellow tooltip-style label under the pointer for one control and removes it once the
 * pointer leaves that control, the control hides or no window is active. Show builds the label
 * lazily, places and sizes it, and starts a timer. On each tick Track checks those conditions and
 * calls Hide, which destroys the label.
 */
#include "gui/common/cursor_hint.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>

namespace tsk::gui {
namespace {

// The pointer is checked ten times a second, so a hint outlives the pointer's exit by at most
// about 100 ms.
constexpr int kTrackMs = 100;
// The system pointer is 32 pixels high; the hint starts half of it below the hot spot.
constexpr int kCursorHeight = 32;

}  // namespace

TCursorHint::TCursorHint(QObject* parent) : QObject(parent), timer_(this) {
    timer_.setObjectName(QStringLiteral("RegTimer"));
    timer_.setInterval(kTrackMs);
    connect(&timer_, &QTimer::timeout, this, &TCursorHint::Track);
}

TCursorHint::~TCursorHint() { Hide(); }

void TCursorHint::Show(const QString& text, QWidget* control) {
    if (text.isEmpty() || !control || !control->isVisible() || !QApplication::activeWindow()) {
        Hide();
        return;
    }
    if (!popup_) {
        popup_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        popup_->setObjectName(QStringLiteral("CursorHint"));
        popup_->setStyleSheet(
            QStringLiteral("QLabel { background: #FFFF80; color: black; border: 1px solid black;"
                           " padding: 2px; }"));
        popup_->setWordWrap(true);
    }
    control_ = control;
    const QPoint at = QCursor::pos() + QPoint(0, kCursorHeight / 2);
    const QScreen* screen = QGuiApplication::screenAt(at);
    // With no screen under the point, for example a gap between monitors, 1024 pixels caps the
    // width.
    const int limit = screen ? screen->availableGeometry().width() : 1024;
    popup_->setText(text);
    const QSize wanted =
        popup_->fontMetrics().boundingRect(QRect(0, 0, limit - 8, 10000), Qt::TextWordWrap, text).size();
    // The text wraps at 8 pixels less than the limit, and the 8 is added back for padding and
    // border. On a 1920-wide screen a long text wraps at 1912, and the label is at most 1920 wide.
    popup_->resize(std::min(wanted.width() + 8, limit), wanted.height() + 8);
    popup_->move(at);
    popup_->show();
    timer_.start();
}

void TCursorHint::Hide() {
    timer_.stop();
    control_ = nullptr;
    // QPointer nulls itself once the label is destroyed, so Popup() then returns nullptr and the
    // next Show builds a fresh label. Deleting when there is no label deletes null, which does
    // nothing.
    delete popup_.data();
}

void TCursorHint::Track() {
    const bool inside = control_ && control_->isVisible() && QApplication::activeWindow() &&
                        control_->rect().contains(control_->mapFromGlobal(QCursor::pos()));
    if (!inside) Hide();
}

}  // namespace tsk::gui
