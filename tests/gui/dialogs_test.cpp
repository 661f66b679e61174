// The password dialogs, the error box and the wait window, through the user interface the core calls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/protocol/show_warning.h"
#include "core/protocol/wait_guard.h"
#include "gui/protocol/change_password_dlg.h"
#include "gui/protocol/password_dlg.h"
#include "gui/shell/qt_user_interface.h"
#include "gui/shell/wait_form.h"
#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

// Looks a child up by object name and records a non-fatal failure naming it when absent, so the
// output shows which widget was missing before the returned pointer is used.
template <typename T>
T* Find(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The Qt interface is installed as the one the core calls for the whole test and removed
// afterwards; teardown also fails the test if a modal window opened that no queued handler was
// waiting for.
class Dialogs : public ::testing::Test {
   protected:
    void SetUp() override { tsk::SetUserInterface(&ui_); }
    void TearDown() override {
        tsk::SetUserInterface(nullptr);
        EXPECT_TRUE(modal_.unexpected.empty());
    }
    // Handlers queued with Then are run against the modal windows opened by the calls that follow;
    // its unexpected list is checked empty in TearDown.
    ModalScript modal_;
    TQtUserInterface ui_;
};

// The title and prompt come from the caller. The field masks one asterisk per character, so the
// eleven-character password shows eleven, and nothing shortens it.
TEST_F(Dialogs, PasswordPromptShowsTheCallersTextsMasksAndHasNoLengthLimit) {
    modal_.Then([](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Пароль контроллера"));
        EXPECT_EQ(Find<QLabel>(window, "lbPrompt")->text(), QStringLiteral("Введите дополнительный пароль"));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        auto* field = Find<QLineEdit>(window, "ePassword");
        TypeText(field, QStringLiteral("пароль12345"));
        EXPECT_EQ(field->displayText(), QString(11, u'*'));
        EXPECT_EQ(Find<QPushButton>(window, "btEnter")->text(), QStringLiteral("Ввод"));
        QTest::keyClick(field, Qt::Key_Return);  // "Ввод" is the default button
    });
    // Accepting returns the typed text unchanged; pressing Cancel in the next call returns nullopt
    // instead.
    EXPECT_EQ(ui_.PromptPassword("Введите дополнительный пароль", "Пароль контроллера"), "пароль12345");

    modal_.Then([](QWidget* window) { Find<QPushButton>(window, "btCancel")->click(); });
    EXPECT_EQ(ui_.PromptPassword("Введите основной пароль", "Пароль счетчика"), std::nullopt);
    // Done confirms that every queued handler has run.
    EXPECT_TRUE(modal_.Done());
}

// Built without arguments, the dialog carries its default title and prompt.
TEST_F(Dialogs, PasswordDialogDefaults) {
    TPasswordDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Пароль"));
    EXPECT_EQ(dialog.Prompt(), QStringLiteral("Введите основной пароль"));
}

// A confirmation that differs brings an error box, then the same dialog again with both fields
// emptied and focus back on the new password; the second pass picks the additional level and is
// accepted.
TEST_F(Dialogs, ChangePasswordRefusesAMismatchAndStaysOpen) {
    QString warningWhenMain;
    bool warningShown = false;
    modal_
        .Then([&](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Изменение пароля счетчика"));
            EXPECT_EQ(Find<QRadioButton>(window, "rbMain")->text(), QStringLiteral("основной "));
            EXPECT_EQ(Find<QRadioButton>(window, "rbAdditional")->text(), QStringLiteral("дополнительный"));
            EXPECT_TRUE(Find<QRadioButton>(window, "rbMain")->isChecked());
            // The warning label stays hidden while the main level is checked and becomes visible
            // once the additional level is clicked.
            EXPECT_FALSE(Find<QLabel>(window, "lbWarning")->isVisible());
            TypeText(Find<QLineEdit>(window, "eNewPassword"), QStringLiteral("1234"));
            TypeText(Find<QLineEdit>(window, "eConfirmation"), QStringLiteral("1235"));
            Find<QPushButton>(window, "btWrite")->click();
        })
        .Box()
        .Then([&](QWidget* window) {
            auto* newPassword = Find<QLineEdit>(window, "eNewPassword");
            EXPECT_TRUE(newPassword->text().isEmpty());
            EXPECT_TRUE(Find<QLineEdit>(window, "eConfirmation")->text().isEmpty());
            EXPECT_EQ(window->focusWidget(), newPassword);
            Find<QRadioButton>(window, "rbAdditional")->click();
            auto* warning = Find<QLabel>(window, "lbWarning");
            warningShown = warning->isVisible();
            EXPECT_EQ(warning->text(),
                      QStringLiteral("Внимание !!!  Дополнительный пароль позволяет изменять только: "
                                     "сетевой адрес, параметры канала связи и перечень отображаемых "
                                     "параметров на индикаторе электросчетчика."));
            // Eight characters at most, Cyrillic counted as one each.
            TypeText(newPassword, QStringLiteral("абвгдежзий"));
            TypeText(Find<QLineEdit>(window, "eConfirmation"), QStringLiteral("абвгдежз"));
            // Ten letters typed, eight kept: eight asterisks, and the password returned is the
            // first eight letters, which match the eight-letter confirmation.
            EXPECT_EQ(newPassword->displayText(), QString(8, u'*'));
            Find<QPushButton>(window, "btWrite")->click();
        });
    const auto change = ui_.PromptPasswordChange("Изменение пароля счетчика");
    ASSERT_TRUE(modal_.Done());
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->password, "абвгдежз");
    // The additional radio button, checked before accepting, yields level 1.
    EXPECT_EQ(change->level, 1);
    EXPECT_TRUE(warningShown);
    // Exactly one box opened during the whole exchange: the mismatch error, with its title and
    // two-line text.
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, QStringLiteral("Ошибка ввода"));
    EXPECT_EQ(modal_.boxes[0].text,
              QStringLiteral("Подтверждение пароля не соответствует новому паролю !\nПовторите ввод."));
}

// Built without a title, this dialog has its own default title and no close button; Cancel through
// the interface gives nullopt.
TEST_F(Dialogs, ChangePasswordCancelledAndItsOwnTitle) {
    TChangePasswordDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Изменение пароля контроллера"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    modal_.Then([](QWidget* window) { Find<QPushButton>(window, "btCancel")->click(); });
    EXPECT_EQ(ui_.PromptPasswordChange("Изменение пароля контроллера"), std::nullopt);
}

TEST_F(Dialogs, ErrorBoxHasTheCaptionTheTextAndOneButton) {
    QWidget owner;
    // The main window is set before the warning and cleared at the end, so the interface holds no
    // pointer to the local owner once that owner is destroyed.
    ui_.SetMainWindow(&owner, nullptr);
    modal_.Then([](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Ошибка"));
        EXPECT_EQ(box->text(), QStringLiteral("Нет связи с электросчетчиком"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        box->button(QMessageBox::Ok)->click();
    });
    // The core's ShowWarning goes through the installed interface to an application-modal warning
    // box with one OK button.
    tsk::ShowWarning("Нет связи с электросчетчиком");
    EXPECT_TRUE(modal_.Done());
    ui_.SetMainWindow(nullptr, nullptr);
}

// The wait window is created by the first live TWait, shared by nested ones, and gone only when
// the outermost scope ends.
TEST_F(Dialogs, WaitWindowFollowsTheScopeAndShowsTheDeviceText) {
    QWidget owner;
    QLabel panel(&owner);
    ui_.SetMainWindow(&owner, &panel);
    {
        const tsk::TWait outer;
        TWaitForm* wait = ui_.WaitForm();
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->windowTitle(), QStringLiteral("Подождите !!!"));
        EXPECT_TRUE(wait->isVisible());
        EXPECT_FALSE(wait->ProgressVisible());
        EXPECT_FALSE(wait->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(Find<QPushButton>(wait, "btCancel")->text(), QStringLiteral("Отмена"));
        {
            const tsk::TWait inner;  // nested scopes share the window
            EXPECT_EQ(ui_.WaitForm(), wait);
        }
        ASSERT_EQ(ui_.WaitForm(), wait);
        tsk::SetWaitTextIfShown("Чтение данных...");
        EXPECT_EQ(ui_.WaitText(), "Чтение данных...");
        // The text reaches the status panel some time after it is set, hence the wait for the
        // panel to fill.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.text().isEmpty(); }, 1000));
        EXPECT_FALSE(ui_.CheckAbort());
        QTest::keyClick(wait, Qt::Key_Escape);  // Escape is the cancel button; the window stays
        // Escape sets the abort flag read by CheckAbort without closing the window; leaving the
        // outer scope clears both the panel text and the flag.
        EXPECT_TRUE(ui_.CheckAbort());
        EXPECT_TRUE(wait->isVisible());
    }
    EXPECT_EQ(ui_.WaitForm(), nullptr);
    EXPECT_TRUE(panel.text().isEmpty());
    EXPECT_FALSE(ui_.CheckAbort());
    ui_.SetMainWindow(nullptr, nullptr);
}

TEST_F(Dialogs, WaitWindowAnimation) {
    QLabel panel;
    // A form with no interface around it, animating from its own timer into the given panel.
    TWaitForm wait(nullptr, &panel);
    wait.SetText(QStringLiteral("Связь"));
    EXPECT_EQ(wait.StatusLine(), QStringLiteral("Связь"));
    QString glyphs;
    std::vector<qsizetype> pads;
    for (int tick = 1; tick <= 17; ++tick) {
        const QString before = wait.StatusLine();
        // Each tick changes StatusLine, so waiting for a change per loop pass records 17
        // consecutive ticks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wait.StatusLine() != before; }, 1000));
        glyphs += panel.text();
        // The text is five characters, so whatever StatusLine has beyond five counts the padding
        // after the text.
        pads.push_back(wait.StatusLine().size() - 5);
    }
    // A bar turning at half speed in panel 0; blanks after the text rising to eight and falling back.
    EXPECT_EQ(glyphs, QStringLiteral("\u2014\\\\||//\u2014\u2014\\\\||//\u2014\u2014"));
    // The padding climbs from 1 to 8, falls to 0 and starts climbing again. The glyph holds each
    // of four shapes for two ticks; the first dash shows for one tick only because the recording
    // starts halfway through its pair.
    EXPECT_EQ(pads, (std::vector<qsizetype>{1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1}));
    // A non-negative progress shows the bar; -1 hides it again.
    wait.SetProgress(40);
    EXPECT_TRUE(wait.ProgressVisible());
    wait.SetProgress(-1);
    EXPECT_FALSE(wait.ProgressVisible());
}

}  // namespace
