/*
 * Shows the error archive through the shared archive page, giving it the error archive's column
 * description and taking the page title from the same description.
 */
#include "gui/controller_pages/frame_quvra_arhiv_state.h"

#include "core/controller_pages/archive_columns.h"

namespace tsk::gui {

TFrameQuvraArhivState::TFrameQuvraArhivState(TActionList& actions, tsk::TDevice& device, QWidget* parent)
    : TFrameArhiv(actions, device, tsk::ErrorArchive(), parent) {}

QString TFrameQuvraArhivState::GetTitle() const { return QString::fromUtf8(tsk::ErrorArchive().title); }

}  // namespace tsk::gui
