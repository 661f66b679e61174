#include "gui/common/action_list.h"

#include <QAction>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QWidget>

#include "core/error.h"
#include "core/protocol/show_warning.h"
#include "gui/common/menu_mnemonics.h"

namespace tsk::gui {

TAction::TAction(tsk::TAction& core, const TActionRow& row, QWidget* owner)
    : core_(core),
      name_(QString::fromUtf8(row.name)),
      action_(new QAction(QString::fromUtf8(row.caption), owner)) {
    action_->setObjectName(name_);
    action_->setCheckable(row.checkable);
    if (*row.shortcut) action_->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    SetHint(QString::fromUtf8(row.hint));
    action_->setEnabled(core_.enabled);
    action_->setVisible(core_.visible);
}

// The menus mark a letter of the caption for Alt; the caption itself is the text without the mark.
QString TAction::Caption() const { return WithoutMnemonic(action_->text()); }

void TAction::SetCaption(const QString& caption) {
    action_->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

void TAction::SetHint(const QString& hint) {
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
    core_.enabled = on;
    action_->setEnabled(on);
}

void TAction::SetVisible(bool on) {
    core_.visible = on;
    action_->setVisible(on);
}

bool TAction::Checked() const { return action_->isChecked(); }

void TAction::SetChecked(bool on) { action_->setChecked(on); }

TActionList::TActionList(QWidget* owner) : QObject(owner) {
    for (const TActionRow& row : ActionTable()) {
        tsk::TAction core;
        core.name = row.name;
        core.category = row.category;
        core.caption = row.caption;
        core.hint = row.hint;
        core.shortcut = row.shortcut;
        core.visible = row.visible;
        core.enabled = row.enabled;
        auto action = std::make_unique<TAction>(core_.Add(std::move(core)), row, owner);
        TAction* raw = action.get();
        owner->addAction(raw->Action());
        connect(raw->Action(), &QAction::triggered, this, [this, raw] { Trigger(*raw); });
        actions_.push_back(std::move(action));
    }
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
    TAction& action = (*this)[name];
    action.Core().handler = [this, &action, handler = std::move(handler)](tsk::TAction& core) {
        // Actions can nest (a page service runs ReadHash by name): the outer invocation gets its own back.
        struct Restore {
            TActionList& list;
            bool byMacro;
            QString argument;
            ~Restore() {
                list.byMacro_ = byMacro;
                list.argument_ = argument;
            }
        } restore{*this, byMacro_, argument_};
        byMacro_ = core.FromMacro();
        argument_ = QString::fromStdString(core.Argument());
        const Handler copy = handler;  // a handler may replace itself
        copy(action);
    };
}

bool TActionList::ExecuteByName(const QString& name, const QString& argument) {
    const std::string coreName = name.toStdString();
    const tsk::TAction* core = core_.Find(coreName);
    // A macro toggles a checkable action as a click on its button would.
    TAction* action = Find(name);
    if (core && action && core->enabled && !Busy() && action->Action()->isCheckable())
        action->SetChecked(!action->Checked());
    return core_.ExecuteActionByName(coreName, argument.toStdString());
}

void TActionList::Trigger(TAction& action) {
    if (Busy()) {
        // Swallowed; Qt has already flipped a toggle, so put it back.
        if (action.Action()->isCheckable()) {
            const QSignalBlocker blocker(action.Action());
            action.SetChecked(!action.Checked());
        }
        return;
    }
    // Nothing may escape into Qt's event loop: what a handler did not report is reported here.
    try {
        core_.Trigger(action.Core());
    } catch (const std::exception& e) {
        action.SetResult(-1);
        ShowWarning(e.what());
    }
}

}  // namespace tsk::gui
