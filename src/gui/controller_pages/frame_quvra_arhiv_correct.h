#pragma once
// The page of the archive of external actions, the settings changes (parameter 0x10).
#include "gui/controller_pages/frame_arhiv.h"

namespace tsk::gui {

class TFrameQuvraArhivCorrect : public TFrameArhiv {
    Q_OBJECT
   public:
    TFrameQuvraArhivCorrect(TActionList& actions, tsk::TDevice& device, QWidget* parent = nullptr);
    QString GetTitle() const override;
};

}  // namespace tsk::gui
