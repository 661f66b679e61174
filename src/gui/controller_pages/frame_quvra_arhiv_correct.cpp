/*
 * Shows the external-action archive through the shared archive page, giving it that archive's
 * column description and taking the page title from the same description.
 */
#include "gui/controller_pages/frame_quvra_arhiv_correct.h"

#include "core/controller_pages/archive_columns.h"

namespace tsk::gui {

TFrameQuvraArhivCorrect::TFrameQuvraArhivCorrect(TActionList& actions, tsk::TDevice& device, QWidget* parent)
    : TFrameArhiv(actions, device, tsk::ExternalActionArchive(), parent) {}

QString TFrameQuvraArhivCorrect::GetTitle() const {
    return QString::fromUtf8(tsk::ExternalActionArchive().title);
}

}  // namespace tsk::gui
