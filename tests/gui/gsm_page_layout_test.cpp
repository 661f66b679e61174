// The GSM page in the main window at its smallest size and at a roomy one: nothing needs scrolling sideways,
// every caption (the selection grid's titles too) shows whole and no control hangs over the edge of the box
// it sits in; the access groups stand beside the modes only where both fit.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <vector>

#include "gui/controller_pages/frame_gsm_modul.h"
#include "gui/controller_pages/gsm_selection_grid.h"
#include "gui/controller_pages/gsm_settings_editor.h"
#include "main_form_fixture.h"

using namespace tsk::gui;
using namespace guitest;

namespace {

class GsmPageLayout : public MainFormTest {
   protected:
    QScrollArea* ShowAt(const QSize& size) {
        StartWithProgramPages();
        form_->resize(size);
        auto* page = form_->findChild<TFrameSetGSM*>();
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        form_->PageControl()->setCurrentWidget(page);
        // The layouts settle through posted events: the form's, then the scroll area's after the editor's.
        for (int i = 0; i < 5; ++i) QApplication::sendPostedEvents();
        return page->findChild<QScrollArea*>();
    }
    static QGroupBox* Group(QWidget* editor, const QString& title) {
        for (auto* group : editor->findChildren<QGroupBox*>())
            if (group->title() == title) return group;
        return nullptr;
    }
};

TEST_F(GsmPageLayout, EveryControlFitsTheWidthWithoutScrollingSideways) {
    std::vector<int> panelHeights;
    for (const QSize size : {QSize(800, 600), QSize(1100, 880)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        QScrollArea* scroll = ShowAt(size);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(form_->size(), size);
        QScrollBar* bar = scroll->horizontalScrollBar();
        EXPECT_TRUE(!bar->isVisible() || bar->maximum() == 0) << bar->maximum();
        QWidget* editor = scroll->widget();
        EXPECT_LE(editor->width(), scroll->viewport()->width());

        int labels = 0;
        for (auto* label : editor->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(editor) || label->wordWrap() || label->text().isEmpty()) continue;
            ++labels;
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
        }
        EXPECT_GT(labels, 20);
        for (auto* button : editor->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(editor) || button->text().isEmpty()) continue;
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        }
        for (auto* widget : editor->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(editor) || widget->isWindow() || !widget->parentWidget()) continue;
            const QRect inside = widget->parentWidget()->rect();
            EXPECT_LE(widget->geometry().right(), inside.right())
                << widget->metaObject()->className() << " " << widget->accessibleName().toStdString();
        }

        // The selection grid's titles and captions (bold the widest way) show whole in their columns.
        TGsmSelectionGrid* grid = static_cast<TGsmSettingsEditor*>(editor)->Grid();
        QFont bold = grid->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->item(0, c)->text();
            EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(title) + 4) << title.toStdString();
        }
        for (int r = 1; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* caption = grid->item(r, 0);
            if (!caption) continue;
            EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance(caption->text()) + 4)
                << caption->text().toStdString();
        }

        QGroupBox* smtp = Group(editor, QStringLiteral("Сервер SMTP"));
        QGroupBox* modes = Group(editor, QStringLiteral("Режимы работы"));
        ASSERT_TRUE(smtp && modes);
        const bool beside = modes->geometry().left() > smtp->geometry().right();
        EXPECT_EQ(beside, size.width() > 1000);
        panelHeights.push_back(static_cast<TGsmSettingsEditor*>(editor)->UpperPanel()->height());
        form_.reset();
    }
    // Side by side the panel is only as tall as the columns need.
    EXPECT_LT(panelHeights[1], panelHeights[0]);
}

}  // namespace
