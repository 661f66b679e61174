#pragma once
// The base of the port editors of the connection dialog: one editor per port type, each on its own tab.
#include <QString>
#include <QWidget>
#include <string>

namespace tsk::gui {

class TPortFace : public QWidget {
    Q_OBJECT
   public:
    explicit TPortFace(QWidget* parent = nullptr) : QWidget(parent) {}

    // Tab caption.
    virtual QString Caption() const = 0;
    // Parameter text of the settings last collected.
    virtual std::string ParamText() const = 0;
    // Type name in the profile line.
    virtual std::string TypeName() const = 0;
    // Reads the controls into the settings. Raises TError naming a field that holds no number where one
    // is needed.
    virtual void Collect() = 0;

    // Built from a port of its own kind.
    bool Active() const { return active_; }

   protected:
    bool active_ = false;
};

// "COM"n; the number after the first three characters of a port text, or fallback when there is none.
QString ComPortText(int number);
int ComPortNumber(const QString& text, int fallback = 1);

}  // namespace tsk::gui
