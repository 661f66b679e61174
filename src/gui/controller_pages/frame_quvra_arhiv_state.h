#pragma once
// The page of the error archive (parameter 0x0F).
#include "gui/controller_pages/frame_arhiv.h"

namespace tsk::gui {

class TFrameQuvraArhivState : public TFrameArhiv {
    Q_OBJECT
   public:
    TFrameQuvraArhivState(TActionList& actions, tsk::TDevice& device, QWidget* parent = nullptr);
    QString GetTitle() const override;
};

}  // namespace tsk::gui
