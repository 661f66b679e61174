#pragma once
// Where the window goes at start-up: the bounds the settings file stored, unless they lie off the screens
// present now (a monitor unplugged, another scaling), in which case the window is moved onto a screen.
#include <QList>
#include <QRect>

namespace tsk::gui {

// screens: the available geometry of each screen, the primary one first. The stored bounds are kept when
// enough of the window shows on one screen to take hold of it (its top edge on the screen, a part of it at
// least kGrip wide and high visible); otherwise the window goes onto the screen it overlaps most (the
// primary one when it overlaps none), shrunk to that screen where it is larger, but never below minSize.
QRect FitOnScreens(const QRect& stored, const QList<QRect>& screens, const QSize& minSize);

}  // namespace tsk::gui
