#pragma once
// The action list of the main window: every command as a named action with a category, a caption, a hint,
// a shortcut, visible and enabled flags and the result of its last run. Menus and buttons show the Qt
// action; macros run an action by name. While the list is busy (a device operation is running and the
// window keeps processing events), every triggered action is swallowed.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "gui/shell/action_table.h"

class QAction;
class QWidget;

namespace tsk::gui {

class TAction {
   public:
    TAction(const TActionRow& row, QWidget* owner);
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    const QString& Name() const { return name_; }
    const QString& Category() const { return category_; }
    void SetCategory(const QString& category) { category_ = category; }

    QString Caption() const;
    void SetCaption(const QString& caption);
    // "short | long": the short part is the tooltip, the long part goes to the status bar.
    void SetHint(const QString& hint);
    QString ShortHint() const;
    QString LongHint() const;

    // Our own flags: Qt disables an invisible action, but a hidden command still runs from a macro.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool Checked() const;
    void SetChecked(bool on);

    // 0 success, -1 failure already reported; handlers that do not set it leave the previous value.
    int Result() const { return result_; }
    void SetResult(int result) { result_ = result; }

    QAction* Action() const { return action_; }

   private:
    QString name_;
    QString category_;
    QAction* action_;  // owned by the owner widget
    bool enabled_;
    bool visible_;
    int result_ = 0;
};

class TActionList : public QObject {
    Q_OBJECT
   public:
    using Handler = std::function<void(TAction&)>;

    // Creates every action of ActionTable() and adds it to owner, so that the shortcuts work anywhere in
    // the window.
    explicit TActionList(QWidget* owner);
    ~TActionList() override;

    // The first action whose name equals name exactly; nullptr when there is none.
    TAction* Find(const QString& name) const;
    // For names the program itself knows to exist.
    TAction& operator[](const QString& name) const;
    const std::vector<std::unique_ptr<TAction>>& Actions() const { return actions_; }

    void SetHandler(const QString& name, Handler handler);

    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }

    // How the running action was started: by the user (menu, button, shortcut) or by a macro, which passes
    // its argument text. Empty and false outside an action.
    bool ByMacro() const { return byMacro_; }
    const QString& Argument() const { return argument_; }

    // Runs an action as a macro does: the result is set to 0 first; a disabled action does not run and a
    // busy list swallows it, both counting as success. True when the result is still 0 afterwards.
    // Raises TError "Команда <name> не найдена !" for an unknown name.
    bool ExecuteByName(const QString& name, const QString& argument);

   private:
    void Dispatch(TAction& action, bool byMacro, const QString& argument);

    std::vector<std::unique_ptr<TAction>> actions_;
    std::vector<Handler> handlers_;  // parallel to actions_
    bool busy_ = false;
    bool byMacro_ = false;
    QString argument_;
};

// Marks the list busy for the life of the scope.
class TBusyMark {
   public:
    explicit TBusyMark(TActionList& actions) : actions_(actions), was_(actions.Busy()) {
        actions_.SetBusy(true);
    }
    ~TBusyMark() { actions_.SetBusy(was_); }
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

   private:
    TActionList& actions_;
    bool was_;
};

}  // namespace tsk::gui
