#pragma once
// The main window's face of the core action list: every command of the core list (name, category, flags,
// result, handler) gets a Qt action for menus, buttons and shortcuts. Macros run the same core actions by
// name, so the macro engine registers its own commands straight into Core(). While the list is busy (a
// device operation is running and the window keeps processing events), every triggered action is swallowed.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/shell/action_list.h"
#include "gui/common/action_table.h"

class QAction;
class QWidget;

namespace tsk::gui {

class TAction {
   public:
    TAction(tsk::TAction& core, const TActionRow& row, QWidget* owner);
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    const QString& Name() const { return name_; }
    QString Category() const { return QString::fromStdString(core_.category); }
    void SetCategory(const QString& category) { core_.category = category.toStdString(); }

    QString Caption() const;
    void SetCaption(const QString& caption);
    // "short | long": the short part is the tooltip, the long part goes to the status bar.
    void SetHint(const QString& hint);
    QString ShortHint() const;
    QString LongHint() const;

    // Our own flags: Qt disables an invisible action, but a hidden command still runs from a macro.
    bool Enabled() const { return core_.enabled; }
    void SetEnabled(bool on);
    bool Visible() const { return core_.visible; }
    void SetVisible(bool on);
    bool Checked() const;
    void SetChecked(bool on);

    // 0 success, -1 failure already reported; handlers that do not set it leave the previous value.
    int Result() const { return core_.result; }
    void SetResult(int result) { core_.result = result; }

    QAction* Action() const { return action_; }
    tsk::TAction& Core() const { return core_; }

   private:
    tsk::TAction& core_;
    QString name_;
    QAction* action_;  // owned by the owner widget
};

class TActionList : public QObject {
    Q_OBJECT
   public:
    using Handler = std::function<void(TAction&)>;

    // Creates every action of ActionTable() in the core list and as a Qt action added to owner, so that
    // the shortcuts work anywhere in the window.
    explicit TActionList(QWidget* owner);
    ~TActionList() override;

    // The first action whose name equals name exactly; nullptr when there is none.
    TAction* Find(const QString& name) const;
    // For names the program itself knows to exist.
    TAction& operator[](const QString& name) const;
    const std::vector<std::unique_ptr<TAction>>& Actions() const { return actions_; }

    // Replaces the core action's handler with one that gets this face of the action.
    void SetHandler(const QString& name, Handler handler);

    // The list macros and page services run actions through.
    tsk::TActionList& Core() { return core_; }

    bool Busy() const { return core_.Busy(); }
    void SetBusy(bool busy) { core_.SetBusy(busy); }

    // How the running action was started: by the user (menu, button, shortcut) or by a macro, which passes
    // its argument text. Empty and false outside an action.
    bool ByMacro() const { return byMacro_; }
    const QString& Argument() const { return argument_; }

    // Runs an action as a macro does (tsk::TActionList::ExecuteActionByName); a checkable action flips as
    // a click on its button would. Raises TError "Команда <name> не найдена !" for an unknown name.
    bool ExecuteByName(const QString& name, const QString& argument);

   private:
    void Trigger(TAction& action);

    tsk::TActionList core_;
    std::vector<std::unique_ptr<TAction>> actions_;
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
