// The ForConnection loop dialog: what it shows of the engine's choice, its buttons and its popup menu,
// and what it hands back.
#include "gui/shell/for_connection_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <utility>
#include <vector>

#include "gui_test_util.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

using Numbers = std::vector<std::pair<int, bool>>;  // number, checked

// The parent has a fixed, shown geometry so that centring can be measured; the choice runs from 1
// to 3 with 2 unchecked.
class ForConnectionForm : public ::testing::Test {
   protected:
    void SetUp() override {
        parent_.setGeometry(200, 150, 800, 600);
        parent_.show();
        choice_.title = "Щит %d=RS485[%d](3);1;3";
        choice_.from = 1;
        choice_.to = 3;
        choice_.items = {{1, true}, {2, false}, {3, true}};
    }

    template <typename T>
    T* Child(const char* name) {
        T* child = form_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QSpinBox* From() { return Child<QSpinBox>("seFrom"); }
    QSpinBox* To() { return Child<QSpinBox>("seTo"); }
    void Click(const char* name) { Child<QPushButton>(name)->click(); }
    // Reads the list back as number and checked pairs in row order.
    Numbers Shown() {
        Numbers shown;
        auto* list = Child<QListWidget>("clbNumbers");
        for (int row = 0; row < list->count(); ++row)
            shown.emplace_back(list->item(row)->text().toInt(), list->item(row)->checkState() == Qt::Checked);
        return shown;
    }
    // Puts a choice's items into the same shape as Shown() so the two can be compared.
    static Numbers Items(const tsk::TForConnectionChoice& choice) {
        Numbers items;
        for (const auto& item : choice.items) items.emplace_back(item.number, item.checked);
        return items;
    }

    QWidget parent_;
    // The form is built over the shown parent, which the centring checks measure against.
    TForConnectionForm form_{&parent_};
    tsk::TForConnectionChoice choice_;
};

TEST_F(ForConnectionForm, ShowsTheChoice) {
    form_.Load(choice_);
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Выбор параметров цикла"));
    auto* title = Child<QLabel>("lbTitle");
    EXPECT_EQ(title->text(), QStringLiteral("Щит %d=RS485[%d](3);1;3"));
    // The title is shown verbatim in bold, its %d markers not filled in.
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(Shown(), (Numbers{{1, true}, {2, false}, {3, true}}));
    EXPECT_EQ(From()->value(), 1);
    EXPECT_EQ(To()->value(), 3);
    // The number fields run from 0 to 255.
    EXPECT_EQ(From()->minimum(), 0);
    EXPECT_EQ(To()->maximum(), 255);
    EXPECT_TRUE(Child<QPushButton>("btEnter")->isDefault());
    EXPECT_EQ(Child<QPushButton>("btEnter")->text(), QStringLiteral("Ввод"));
    EXPECT_EQ(Child<QPushButton>("btCancel")->text(), QStringLiteral("Отмена"));

    // Nothing changed: the same choice comes back.
    const auto back = form_.Choice();
    EXPECT_EQ(back.title, choice_.title);
    EXPECT_EQ(back.from, 1);
    EXPECT_EQ(back.to, 3);
    EXPECT_EQ(Items(back), Items(choice_));
}

TEST_F(ForConnectionForm, FillRestoreAndThePopupMenu) {
    form_.Load(choice_);
    From()->setValue(7);
    To()->setValue(4);
    Click("btFill");
    // Fill runs from the From value to the To value in that direction, every number checked: 7
    // down to 4 gives 7, 6, 5, 4.
    EXPECT_EQ(Shown(), (Numbers{{7, true}, {6, true}, {5, true}, {4, true}}));

    auto* list = Child<QListWidget>("clbNumbers");
    // Both menu actions hang on the list itself, and ActionsContextMenu makes them its popup menu.
    ASSERT_EQ(list->actions().size(), 2);
    EXPECT_EQ(list->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* uncheckAll = Child<QAction>("miUncheckAll");
    auto* checkAll = Child<QAction>("miCheckAll");
    EXPECT_EQ(uncheckAll->text(), QStringLiteral("Отменить все"));
    EXPECT_EQ(checkAll->text(), QStringLiteral("Выделить все"));
    uncheckAll->trigger();
    EXPECT_EQ(Shown(), (Numbers{{7, false}, {6, false}, {5, false}, {4, false}}));
    // Row 1 holds 6, so it is the only number left checked.
    list->item(1)->setCheckState(Qt::Checked);
    // The engine runs the numbers in the list's order and keeps the checked ones.
    EXPECT_EQ(form_.Choice().ChosenNumbers(), (std::vector<int>{6}));
    checkAll->trigger();
    EXPECT_EQ(form_.Choice().ChosenNumbers(), (std::vector<int>{7, 6, 5, 4}));

    // Restore puts the fields back to the loaded range and refills it with every number checked,
    // so 2, unchecked when loaded, comes back checked.
    Click("btRestore");
    EXPECT_EQ(From()->value(), 1);
    EXPECT_EQ(To()->value(), 3);
    EXPECT_EQ(Shown(), (Numbers{{1, true}, {2, true}, {3, true}}));
}

TEST_F(ForConnectionForm, TheFieldsTakeDigitsOnly) {
    form_.Load(choice_);
    QSpinBox* from = From();
    from->selectAll();
    QTest::keyClicks(from, "1a-2 +");
    // Letters, the minus, the space and the plus are dropped, leaving 12; Backspace then removes
    // the last digit, leaving 1.
    EXPECT_EQ(from->value(), 12);
    QTest::keyClick(from, Qt::Key_Backspace);
    EXPECT_EQ(from->value(), 1);
    from->selectAll();
    QTest::keyClicks(from, "+5");  // no sign either
    EXPECT_EQ(from->text(), QStringLiteral("5"));
    from->selectAll();
    QTest::keyClicks(from, "300");
    // Typing 300 cannot push the value past the field's maximum of 255.
    EXPECT_LE(from->value(), 255);
}

// A loop over numbers beyond 255 is shown as it is, not clamped into the fields; a range of more numbers
// than one loop may take fills nothing.
TEST_F(ForConnectionForm, LargeNumbersAndATooWideRange) {
    choice_.title = "x;1000;1002";
    choice_.from = 1000;
    choice_.to = 1002;
    // Fill builds the items 1000 to 1002 from the choice's own range.
    choice_.Fill();
    form_.Load(choice_);
    EXPECT_EQ(From()->value(), 1000);
    EXPECT_EQ(To()->value(), 1002);
    EXPECT_EQ(form_.Choice().ChosenNumbers(), (std::vector<int>{1000, 1001, 1002}));

    // From 1000 down to 744 inclusive is 1000 - 744 + 1 = 257 numbers, one more than a loop takes,
    // so the list is left unchanged.
    To()->setValue(744);  // 257 numbers
    Click("btFill");
    EXPECT_EQ(Shown(), (Numbers{{1000, true}, {1001, true}, {1002, true}}));
    To()->setValue(745);  // 256 numbers: the most a loop takes
    Click("btFill");
    const Numbers shown = Shown();
    ASSERT_EQ(shown.size(), 256u);
    EXPECT_EQ(shown.front().first, 1000);
    // The filled list runs downward from 1000 to 745.
    EXPECT_EQ(shown.back().first, 745);
}

// Execute shows the form modally: Enter returns true and writes the edited range and items back
// into the choice, while Cancel and closing the window both return false.
TEST_F(ForConnectionForm, EnterKeepsTheChangesCancelAndCloseReturnFalse) {
    QPoint formCentre, parentCentre;
    QSize sizeBefore;
    bool fixed = false;
    {
        ModalScript modal;
        modal.Then([&](QWidget* window) {
            EXPECT_EQ(window, &form_);
            formCentre = window->frameGeometry().center();
            parentCentre = parent_.frameGeometry().center();
            // Equal minimum and maximum sizes mean the form cannot be resized.
            fixed = window->minimumSize() == window->maximumSize();
            sizeBefore = window->size();
            To()->setValue(5);
            Click("btFill");
            Child<QListWidget>("clbNumbers")->item(0)->setCheckState(Qt::Unchecked);
            // The range now ends at 5 and its first row is unchecked; the title is not edited and
            // comes back unchanged.
            QTest::keyClick(To(), Qt::Key_Return);  // "Ввод" is the default button
        });
        EXPECT_TRUE(form_.Execute(choice_));
        ASSERT_TRUE(modal.Done());
        EXPECT_TRUE(modal.unexpected.empty());
    }
    // The form's centre must lie within 2 pixels of the parent's centre.
    EXPECT_LE((formCentre - parentCentre).manhattanLength(), 2);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(choice_.title, "Щит %d=RS485[%d](3);1;3");
    EXPECT_EQ(choice_.to, 5);
    EXPECT_EQ(Items(choice_), (Numbers{{1, false}, {2, true}, {3, true}, {4, true}, {5, true}}));
    EXPECT_EQ(choice_.ChosenNumbers(), (std::vector<int>{2, 3, 4, 5}));

    // Shown again, centred again wherever it was left, it starts from the choice it is given;
    // "Восстановить" goes back to its range.
    form_.move(0, 0);
    {
        ModalScript modal;
        modal.Then([&](QWidget* window) {
            formCentre = window->frameGeometry().center();
            EXPECT_EQ(Shown(), Items(choice_));
            From()->setValue(3);
            Click("btRestore");
            // Restore goes back to the range of the choice it was given, 1 to 5, not the 1 to 3
            // first loaded.
            EXPECT_EQ(From()->value(), 1);
            EXPECT_EQ(To()->value(), 5);
            Click("btCancel");
        });
        EXPECT_FALSE(form_.Execute(choice_));
        ASSERT_TRUE(modal.Done());
    }
    EXPECT_LE((formCentre - parentCentre).manhattanLength(), 2);
    EXPECT_EQ(choice_.ChosenNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    {
        ModalScript modal;
        // Closing the window, rather than pressing a button, also returns false.
        modal.Then([&](QWidget* window) { window->close(); });
        EXPECT_FALSE(form_.Execute(choice_));
        ASSERT_TRUE(modal.Done());
    }
    // Three showings leave the form at the same size.
    EXPECT_EQ(form_.size(), sizeBefore);
}

}  // namespace
