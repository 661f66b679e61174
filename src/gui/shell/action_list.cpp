/*
 * Wraps each row of ActionTable in a TAction that mirrors its own enabled and visible flags onto a
 * QAction, with the handlers in a vector parallel to the actions. Menu, button and shortcut
 * triggers and ExecuteByName all end in Dispatch. Dispatch swallows the run while the list is busy
 * and records in byMacro_ and argument_ how the action was started, restoring the outer values
 * when actions nest. A user-started handler's exceptions are caught and shown as a warning; a
 * macro-started one lets them reach the caller.
 */
#include "gui/shell/action_list.h"

#include <QAction>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QWidget>

#include "core/error.h"
#include "core/protocol/show_warning.h"

namespace tsk::gui {

TAction::TAction(const TActionRow& row, QWidget* owner)
    : name_(QString::fromUtf8(row.name)),
      category_(QString::fromUtf8(row.category)),
      action_(new QAction(QString::fromUtf8(row.caption), owner)),
      enabled_(row.enabled),
      visible_(row.visible) {
    action_->setObjectName(name_);
    action_->setCheckable(row.checkable);
    // A row with an empty shortcut string leaves the action without a shortcut.
    if (*row.shortcut) action_->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    // SetHint falls back to action_->text(), so the caption must already be set, which the QAction
    // constructor has done.
    SetHint(QString::fromUtf8(row.hint));
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
}

QString TAction::Caption() const { return action_->text(); }

void TAction::SetCaption(const QString& caption) { action_->setText(caption); }

void TAction::SetHint(const QString& hint) {
    // Hint "Read | Reads the archive": bar is 5, the tooltip is "Read" and the status tip " Reads
    // the archive", since the long part is not trimmed. Without a bar both tips get the whole
    // hint.
    const qsizetype bar = hint.indexOf(u'|');
    const QString shortHint = bar < 0 ? hint : hint.left(bar).trimmed();
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    // An empty tooltip would make Qt fall back to the caption.
    action_->setToolTip(shortHint.isEmpty() ? action_->text() : shortHint);
    action_->setStatusTip(longHint);
}

QString TAction::ShortHint() const { return action_->toolTip(); }

QString TAction::LongHint() const { return action_->statusTip(); }

void TAction::SetEnabled(bool on) {
    enabled_ = on;
    action_->setEnabled(on);
}

void TAction::SetVisible(bool on) {
    visible_ = on;
    action_->setVisible(on);
}

bool TAction::Checked() const { return action_->isChecked(); }

void TAction::SetChecked(bool on) { action_->setChecked(on); }

TActionList::TActionList(QWidget* owner) : QObject(owner) {
    for (const TActionRow& row : ActionTable()) {
        auto action = std::make_unique<TAction>(row, owner);
        TAction* raw = action.get();
        owner->addAction(raw->Action());
        // raw stays valid because moving the unique_ptr into actions_ does not move the TAction.
        // User triggers arrive with byMacro false and no argument.
        connect(raw->Action(), &QAction::triggered, this, [this, raw] { Dispatch(*raw, false, QString()); });
        actions_.push_back(std::move(action));
    }
    // Every handler starts empty, so an action triggered before SetHandler does nothing; later
    // calls only fill slots by index, keeping the vector parallel to actions_.
    handlers_.resize(actions_.size());
}

TActionList::~TActionList() = default;

TAction* TActionList::Find(const QString& name) const {
    for (const auto& action : actions_) {
        if (action->Name() == name) return action.get();
    }
    return nullptr;
}

TAction& TActionList::operator[](const QString& name) const {
    TAction* action = Find(name);
    if (!action) throw TError("Команда " + name.toStdString() + " не найдена !");
    return *action;
}

void TActionList::SetHandler(const QString& name, Handler handler) {
    // Only the first action with that name gets the handler, the same one Find returns; an earlier
    // handler is replaced.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->Name() == name) {
            handlers_[i] = std::move(handler);
            return;
        }
    }
    throw TError("Команда " + name.toStdString() + " не найдена !");
}

bool TActionList::ExecuteByName(const QString& name, const QString& argument) {
    TAction& action = (*this)[name];
    // Reset before the checks, so a disabled or swallowed action reports success rather than a
    // stale failure.
    action.SetResult(0);
    if (!action.Enabled() || busy_) return true;
    // A macro toggles a checkable action as a click on its button would.
    if (action.Action()->isCheckable()) action.SetChecked(!action.Checked());
    // Exceptions from the handler pass through Dispatch to the caller here, because Dispatch
    // catches only for user-started runs.
    Dispatch(action, true, argument);
    return action.Result() == 0;
}

void TActionList::Dispatch(TAction& action, bool byMacro, const QString& argument) {
    if (busy_) {
        // Swallowed; Qt has already flipped a toggle, so put it back.
        if (action.Action()->isCheckable()) {
            // Only user triggers reach this point, since ExecuteByName returns before toggling
            // while busy. The blocker stops the flip-back from emitting toggled again.
            const QSignalBlocker blocker(action.Action());
            action.SetChecked(!action.Checked());
        }
        return;
    }
    size_t i = 0;
    while (i < actions_.size() && actions_[i].get() != &action) ++i;
    // An action with no handler does nothing and keeps its previous result.
    if (i == actions_.size() || !handlers_[i]) return;
    // Actions can nest (a page service runs ReadHash by name): restore the outer invocation afterwards.
    struct Restore {
        TActionList& list;
        bool byMacro;
        QString argument;
        // Runs on return and also when an exception escapes a macro-run handler, so a nested
        // ExecuteByName leaves the outer byMacro_ and argument_ as they were.
        ~Restore() {
            list.byMacro_ = byMacro;
            list.argument_ = argument;
        }
    } restore{*this, byMacro_, argument_};
    byMacro_ = byMacro;
    argument_ = argument;
    const Handler handler = handlers_[i];  // a handler may replace itself
    if (byMacro) {
        handler(action);  // the macro engine reports what escapes
        return;
    }
    // Nothing may escape into Qt's event loop: what a handler did not report is reported here.
    try {
        handler(action);
    } catch (const std::exception& e) {
        // Marks the failure as already reported, for a later read of Result.
        action.SetResult(-1);
        ShowWarning(e.what());
    }
}

}  // namespace tsk::gui
