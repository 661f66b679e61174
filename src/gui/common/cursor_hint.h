#pragma once
// A hint beside the mouse pointer that dialogs ask for over one of their controls; it goes away by itself
// once the pointer leaves that control.
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace tsk::gui {

class TCursorHint : public QObject {
    Q_OBJECT
   public:
    explicit TCursorHint(QObject* parent = nullptr);
    ~TCursorHint() override;

    // Shows text just below the pointer, sized for the text up to the screen's width, and remembers the
    // control. An empty text, a missing or hidden control, or no active window hides the hint instead.
    void Show(const QString& text, QWidget* control);
    void Hide();
    // The hint window while one is shown.
    QLabel* Popup() const { return popup_; }

   private:
    void Track();

    QPointer<QLabel> popup_;
    QPointer<QWidget> control_;
    QTimer timer_;
};

}  // namespace tsk::gui
