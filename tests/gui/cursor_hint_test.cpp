// The hint beside the pointer that dialogs show over their controls.
#include "gui/common/cursor_hint.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tsk::gui;

namespace {

// Each test starts with a shown, active window holding two buttons and the pointer at the centre
// of the first, so the hint is always asked for over the control the pointer is on.
class CursorHint : public ::testing::Test {
   protected:
    void SetUp() override {
        window_.setGeometry(100, 100, 300, 200);
        auto* layout = new QVBoxLayout(&window_);
        over_ = new QPushButton(QStringLiteral("Тест"), &window_);
        other_ = new QPushButton(QStringLiteral("Другая"), &window_);
        layout->addWidget(over_);
        layout->addWidget(other_);
        window_.show();
        window_.activateWindow();
        // Moving the pointer and hit-testing it against the buttons need the window on screen and
        // active, so the test stops here if activation never comes rather than failing later on a
        // hint that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        QCursor::setPos(over_->mapToGlobal(over_->rect().center()));
    }
    QWidget window_;
    QPushButton* over_ = nullptr;
    QPushButton* other_ = nullptr;
    TCursorHint hint_;
};

TEST_F(CursorHint, ShownBelowThePointerUntilThePointerLeavesTheControl) {
    hint_.Show(QStringLiteral("Отправка SMS"), over_);
    ASSERT_NE(hint_.Popup(), nullptr);
    EXPECT_TRUE(hint_.Popup()->isVisible());
    EXPECT_EQ(hint_.Popup()->text(), QStringLiteral("Отправка SMS"));
    // The popup sits 16 pixels straight below the pointer's global position: for example, a
    // pointer at (250, 160) puts the hint at (250, 176).
    EXPECT_EQ(hint_.Popup()->pos(), QCursor::pos() + QPoint(0, 16));
    // The pointer stays: so does the hint, tick after tick.
    QSignalSpy ticks(hint_.findChild<QTimer*>(QStringLiteral("RegTimer")), &QTimer::timeout);
    // Two timeouts of the timer named "RegTimer", each within a second, show the hint survives
    // more than one check while the pointer has not moved.
    ASSERT_TRUE(ticks.wait(1000));
    ASSERT_TRUE(ticks.wait(1000));
    ASSERT_NE(hint_.Popup(), nullptr);
    QCursor::setPos(other_->mapToGlobal(other_->rect().center()));
    // Once the pointer is over the other button, the popup must be gone within a second; a null
    // Popup() is how the hint reports that it is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint_.Popup() == nullptr; }, 1000));
}

// An empty text, a hidden control and a null control each leave no popup, even right after a
// visible hint was shown for the same control.
TEST_F(CursorHint, NothingToShowHidesIt) {
    hint_.Show(QStringLiteral("Отправка SMS"), over_);
    hint_.Show(QString(), over_);
    EXPECT_EQ(hint_.Popup(), nullptr);
    hint_.Show(QStringLiteral("Отправка SMS"), over_);
    over_->hide();
    hint_.Show(QStringLiteral("Отправка SMS"), over_);
    EXPECT_EQ(hint_.Popup(), nullptr);
    hint_.Show(QStringLiteral("Отправка SMS"), nullptr);
    EXPECT_EQ(hint_.Popup(), nullptr);
}

}  // namespace
