/*
 * Keeps the stored rectangle if any screen passes Reachable; otherwise it rebuilds the rectangle
 * on the screen it overlaps most. The size is capped at that screen's size but never goes below
 * minSize. The top-left is then clamped so the window starts on the screen.
 */
#include "gui/shell/window_placement.h"

#include <algorithm>

namespace tsk::gui {
namespace {

// The part of a window that must show for the user to reach its title bar and drag it.
constexpr int kGripWidth = 200;
constexpr int kGripHeight = 100;

// An invalid (empty) intersection scores zero, so a screen the window misses never wins.
qint64 Area(const QRect& r) { return r.isValid() ? qint64(r.width()) * r.height() : 0; }

bool Reachable(const QRect& window, const QRect& screen) {
    const QRect visible = window.intersected(screen);
    return window.top() >= screen.top() && window.top() < screen.bottom() &&
           visible.width() >= std::min(kGripWidth, window.width()) &&
           visible.height() >= std::min(kGripHeight, window.height());
}

}  // namespace

QRect FitOnScreens(const QRect& stored, const QList<QRect>& screens, const QSize& minSize) {
    if (screens.isEmpty()) return stored;
    for (const QRect& screen : screens) {
        if (Reachable(stored, screen)) return stored;
    }
    // Because the comparison is strict, the first, primary screen stays the target unless some
    // overlap is positive.
    const QRect* target = &screens.first();
    qint64 best = 0;
    for (const QRect& screen : screens) {
        if (const qint64 area = Area(stored.intersected(screen)); area > best) {
            best = area;
            target = &screen;
        }
    }
    QRect placed(stored.topLeft(), stored.size().boundedTo(target->size()).expandedTo(minSize));
    // std::max keeps the clamp range valid when minSize makes the window wider than the screen;
    // the window then sits at the screen's left edge.
    placed.moveLeft(std::clamp(placed.left(), target->left(),
                               std::max(target->left(), target->right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), target->top(),
                              std::max(target->top(), target->bottom() + 1 - placed.height())));
    return placed;
}

}  // namespace tsk::gui
