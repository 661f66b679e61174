// The window worked from the keyboard and read at a glance: the menu bar's titles and the items of every
// menu have Alt letters of their own on every tab, the table commands and the exit have their Ctrl keys
// and no two commands share a key, the active tab's caption is drawn bold and the others a point smaller,
// and the about box names the product and its version.
#include <QDate>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

using WindowMenus = MainFormTest;

// The Alt letter of each visible item, as the menu shows them once it has opened ("" for an item without).
QStringList Letters(QMenu* menu) {
    menu->popup(QPoint(0, 0));
    menu->hide();
    QStringList letters;
    for (QAction* item : menu->actions()) {
        if (item->isVisible() && !item->isSeparator())
            letters << QKeySequence::mnemonic(item->text()).toString();
    }
    return letters;
}

void ExpectOwnLetters(const QStringList& letters, const QString& where) {
    SCOPED_TRACE(where.toStdString());
    EXPECT_FALSE(letters.isEmpty());
    EXPECT_FALSE(letters.contains(QString())) << letters.join(u' ').toStdString();
    EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size())
        << letters.join(u' ').toStdString();
}

TEST_F(WindowMenus, EveryMenuAndItsItemsHaveAltLettersOfTheirOwnOnEveryTab) {
    // Two macros and the repeat command that start alike.
    for (const char* name : {"Опрос.kzm", "Отчёт.kzm", "Пуск.kzm"}) WriteBytes(dir_.File(name), "");
    StartWithProgramPages();
    QTabWidget* tabs = form_->PageControl();
    ASSERT_EQ(tabs->count(), 4);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        const QString caption = tabs->tabText(tab);
        QStringList titles;
        for (QAction* title : form_->menuBar()->actions()) {
            if (!title->isVisible()) continue;
            titles << QKeySequence::mnemonic(title->text()).toString();
            ExpectOwnLetters(Letters(title->menu()), caption + u' ' + title->text());
        }
        ExpectOwnLetters(titles, caption + QStringLiteral(" menu bar"));
        EXPECT_EQ(titles.size(), 5);
        if (!form_->CurrentPage()->PopupMenu()->isEmpty())
            ExpectOwnLetters(Letters(form_->CurrentPage()->PopupMenu()), caption + QStringLiteral(" popup"));
    }
    // The letter is the menus' business: the captions and the buttons read as they are.
    EXPECT_EQ(Action("Read").Caption(), QStringLiteral("Чтение"));
    EXPECT_EQ(Child<QToolButton>("sbRead")->text(), QStringLiteral("Чтение"));
    EXPECT_EQ(Action("LoadFromFile").Caption(), QStringLiteral("Загрузить конфигурацию из файла"));
}

const TPageCommand kTableCommands[] = {{"SaveToFile", "Сохранить таблицу в файле"},
                                       {"LoadFromFile", "Загрузить таблицу из файла"},
                                       {"PrintTable", "Печать таблицы"}};

TEST_F(WindowMenus, CtrlKeysSaveLoadPrintAndEndTheProgramAndNoTwoCommandsShareAKey) {
    Start();
    TestPage& page = AddPage({kPageRead}, kTableCommands);
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form_.get(), Qt::Key_P, Qt::ControlModifier);
    // From the keyboard the page asks for the file itself.
    EXPECT_EQ(page.savedTo, QStringList{QString()});
    EXPECT_EQ(page.loadedFrom, QStringList{QString()});
    EXPECT_EQ(page.prints, 1);

    QMap<QString, QString> owners;
    for (const QAction* action : form_->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString text = key.toString();
            EXPECT_FALSE(owners.contains(text)) << text.toStdString() << ": " << owners[text].toStdString()
                                                << ", " << action->objectName().toStdString();
            owners[text] = action->objectName();
        }
    }
    EXPECT_EQ(owners.value(QStringLiteral("Ctrl+Q")), QStringLiteral("miExit"));

    QTest::keyClick(form_.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form_->isVisible());
}

// The dark pixels of a tab's caption, and how wide they spread.
struct TInk {
    int pixels = 0;
    int width = 0;
};
TInk Ink(const QImage& image) {
    TInk ink;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 100) continue;
            ++ink.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ink.width = std::max(0, right - left + 1);
    return ink;
}
TInk Ink(QTabBar* bar, int tab) { return Ink(bar->grab(bar->tabRect(tab)).toImage()); }

// A text as the bar's own font draws it, black on white.
TInk InkOfText(QTabBar* bar, const QString& text) {
    const QFontMetrics metrics(bar->font());
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(bar->font());
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    return Ink(image);
}

TEST_F(WindowMenus, TheActiveTabsCaptionIsBoldTheOthersAPointSmaller) {
    StartWithProgramPages();
    QTabBar* bar = form_->PageControl()->tabBar();
    form_->PageControl()->setCurrentIndex(0);
    const TInk inactive = Ink(bar, 3);
    form_->PageControl()->setCurrentIndex(3);
    const TInk active = Ink(bar, 3);
    EXPECT_GT(inactive.pixels, 0);
    EXPECT_GT(active.pixels, inactive.pixels * 5 / 4)
        << inactive.pixels << " dark pixels inactive, " << active.pixels << " active";
    // A point less of a 9 to 10 point font is about a tenth narrower.
    const TInk plain = InkOfText(bar, bar->tabText(3));
    EXPECT_LT(inactive.width, plain.width * 96 / 100)
        << inactive.width << " px inactive, " << plain.width << " px in the bar's font";
    EXPECT_GT(inactive.width, plain.width * 3 / 4);
}

TEST_F(WindowMenus, TheAboutBoxNamesTheProductAndItsVersionWithTheBuildDate) {
    Start();
    QString title, product, version;
    modal_.Then([&](QWidget* window) {
        title = window->windowTitle();
        product = window->findChild<QLabel*>(QStringLiteral("lbProduct"))->text();
        version = window->findChild<QLabel*>(QStringLiteral("lbVersion"))->text();
        window->close();
    });
    Child<QAction>("miAbout")->trigger();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(title, QStringLiteral("О программе"));
    EXPECT_EQ(product, QStringLiteral("Сервис для модуля расширения «GSM/GPRS контроллер»"));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(^Версия \d+\.\d+\.\d+\.\d+  \(build on (\d\d\.\d\d\.\d{4})\)$)"))
            .match(version);
    ASSERT_TRUE(match.hasMatch()) << version.toStdString();
    const QDate built = QDate::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(built.isValid() && built <= QDate::currentDate()) << version.toStdString();
}

}  // namespace
