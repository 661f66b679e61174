#pragma once
// The wait window: shown while the device works, with the running step's text, an optional progress bar
// and the "Отмена" button whose flag every waiting loop polls (CheckAbort). While it exists, status
// panel 0 of the main window shows a turning bar.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tsk::gui {

class TWaitForm : public QWidget {
    Q_OBJECT
   public:
    // owner: the window it is centred on; activityPanel: where the turning bar goes (may be null).
    TWaitForm(QWidget* owner, QLabel* activityPanel);
    ~TWaitForm() override;

    QString Text() const { return text_; }
    void SetText(const QString& text);
    bool Cancelled() const { return cancelled_; }
    void Cancel();
    // 0..100; shows the bar. A negative value hides it again.
    void SetProgress(int percent);
    bool ProgressVisible() const;
    // What the status line shows now (the text and the drifting blanks).
    QString StatusLine() const;

   protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

   private:
    void Animate();
    void ShowStatus();

    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* cancelButton_;
    QTimer timer_;
    QPointer<QLabel> activityPanel_;
    QString text_;
    int spinner_ = 0;
    int pad_ = 0;
    bool rising_ = true;
    bool cancelled_ = false;
};

}  // namespace tsk::gui
