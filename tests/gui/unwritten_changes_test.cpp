// Values changed on the configuration page and not written yet are not lost by a slip: reading again and
// closing the window ask first, "Нет" keeps every edit (and reads nothing), "Да" goes ahead. The window
// with the program's pages, reading from the simulator.
#include <QModelIndex>

#include "core/controller_pages/config_rows.h"
#include "gui/controller_pages/config_model.h"
#include "gui/controller_pages/config_view.h"
#include "gui/controller_pages/frame_quvra_config.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

class UnwrittenChanges : public MainFormTest {
   protected:
    // The configuration read from the simulator, and the meter's address changed from 5 to 17.
    void SetUp() override {
        MainFormTest::SetUp();
        UseSimulator({"--baud", "0"});
        StartWithProgramPages();
        ASSERT_TRUE(
            form_->Actions().ExecuteByName(QStringLiteral("SelectPage"), QStringLiteral("Конфигурация")));
        page_ = qobject_cast<TFrameConfigQUVRA*>(form_->CurrentPage());
        ASSERT_NE(page_, nullptr);
        Action("Read").Action()->trigger();
        ASSERT_EQ(Action("Read").Result(), 0);
        ASSERT_EQ(Address(), "5");
        page_->View().Model().setData(AddressCell(), QStringLiteral("17"));
        ASSERT_EQ(page_->UnwrittenChanges(), 1);
    }

    QModelIndex AddressCell() const {
        return page_->View().Model().index(tsk::kRowMeterAddress, TConfigModel::kValueColumn);
    }
    std::string Address() const { return AddressCell().data().toString().toStdString(); }

    TFrameConfigQUVRA* page_ = nullptr;
};

TEST_F(UnwrittenChanges, ReadingAgainAsksAndNoKeepsTheEdits) {
    const uint32_t exchanges = device_.Statistics().transactions;
    modal_.Box(QMessageBox::No);
    Action("Read").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, QStringLiteral("Чтение"));
    EXPECT_EQ(modal_.boxes[0].text, QStringLiteral("Изменено и не записано в прибор значений: 1.\n"
                                                   "Прочитать заново? Изменения будут потеряны."));
    EXPECT_EQ(Action("Read").Result(), -1);
    EXPECT_EQ(device_.Statistics().transactions, exchanges);
    EXPECT_EQ(Address(), "17");
    EXPECT_EQ(page_->UnwrittenChanges(), 1);

    modal_.Box(QMessageBox::Yes);
    Action("Read").Action()->trigger();
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(Action("Read").Result(), 0);
    EXPECT_EQ(Address(), "5");
    EXPECT_EQ(page_->UnwrittenChanges(), 0);
    // Nothing left to lose: the next read asks nothing.
    Action("Read").Action()->trigger();
    EXPECT_EQ(modal_.boxes.size(), 2u);
}

TEST_F(UnwrittenChanges, ClosingAsksAndNoKeepsTheWindowAndTheEdits) {
    modal_.Box(QMessageBox::No);
    EXPECT_FALSE(form_->close());
    ASSERT_TRUE(modal_.Done());
    ASSERT_EQ(modal_.boxes.size(), 1u);
    EXPECT_EQ(modal_.boxes[0].title, QStringLiteral("Выход"));
    EXPECT_EQ(modal_.boxes[0].text, QStringLiteral("Изменено и не записано в прибор значений: 1.\n"
                                                   "Закрыть программу? Изменения будут потеряны."));
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(Address(), "17");

    // From another tab too: the edits are the page's, not the tab's.
    form_->PageControl()->setCurrentIndex(0);
    modal_.Box(QMessageBox::Yes);
    EXPECT_TRUE(form_->close());
    ASSERT_TRUE(modal_.Done());
    EXPECT_EQ(modal_.boxes.size(), 2u);
    EXPECT_FALSE(form_->isVisible());
}

}  // namespace
