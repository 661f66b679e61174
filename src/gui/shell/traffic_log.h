#pragma once
// "Журнал обмена": every frame the device's connection sends and receives, decoded, with its time; it can
// be cleared, copied and saved as text. It records from its creation, shown or not, into a ring of the
// newest frames, so opening it after a failure shows what happened.
#include <QDialog>
#include <cstdint>

#include "core/protocol/connection.h"
#include "core/protocol/frame.h"
#include "gui/shell/traffic_log_model.h"

class QTableView;

namespace tsk {
class TDevice;
}

namespace tsk::gui {

class TTrafficLog : public QDialog, private TExchangeTrace {
    Q_OBJECT
   public:
    explicit TTrafficLog(TDevice& device, QWidget* parent = nullptr, size_t capacity = kTrafficLogRows);
    ~TTrafficLog() override;

    TTrafficLogModel& Model() { return *model_; }
    QTableView& View() const { return *view_; }
    // The size that shows every column whole; the log opens at it where the screen has the room.
    QSize WholeSize() const { return wholeSize_; }
    void Clear();
    // The selected rows as tab-separated text (the time with its date), on the clipboard.
    void CopySelection();
    // Writes the log (CP1251, CR LF, columns separated by tabs), replacing the file whole. A failure is
    // shown in the error box; false then.
    bool SaveToFile(const QString& path);

   private:
    void FrameSent(const uint8_t* bytes, size_t count) override;
    void ReplyReceived(const uint8_t* bytes, size_t count) override;
    void Append(TFrameDescription frame);
    void Attach();
    void Detach();
    void AskSaveFile();

    TDevice& device_;
    TTrafficLogModel* model_;
    QTableView* view_;
    QSize wholeSize_;
    // The frame sent last: a reply is read against it.
    uint8_t lastSent_[kFrameBufferSize] = {};
    size_t lastSentCount_ = 0;
};

}  // namespace tsk::gui
