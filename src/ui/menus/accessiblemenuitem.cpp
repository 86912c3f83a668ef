#include "ui/menus/accessiblemenuitem.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

namespace {
// A caption without its mnemonic marks: "&Open" is "Open", "&&" an ampersand.
QString withoutmnemonic(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') plain += u'&', ++i;
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

// The Alt key of a caption's mnemonic ("Alt+O"), or nothing.
QString mnemonickey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return QKeySequence(QStringLiteral("Alt+") + caption[i + 1].toUpper())
            .toString(QKeySequence::NativeText);
    }
    return {};
}

QAccessibleInterface* describeditem(const QString&, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    if (!action || action->statusTip().isEmpty()) return nullptr;
    for (QObject* shown : action->associatedObjects()) {
        if (qobject_cast<QMenu*>(shown) || qobject_cast<QMenuBar*>(shown))
            return new AccessibleMenuItem(static_cast<QWidget*>(shown), action);
    }
    return nullptr;
}
}  // namespace

AccessibleMenuItem::AccessibleMenuItem(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

void AccessibleMenuItem::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(describeditem);
}

void* AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

bool AccessibleMenuItem::isValid() const { return action_ && owner_; }

QObject* AccessibleMenuItem::object() const { return action_; }

QWindow* AccessibleMenuItem::window() const { return owner_ ? owner_->window()->windowHandle() : nullptr; }

QAccessibleInterface* AccessibleMenuItem::parent() const {
    return QAccessible::queryAccessibleInterface(owner_);
}

QAccessibleInterface* AccessibleMenuItem::child(int index) const {
    return index == 0 && action_ && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                                    : nullptr;
}

int AccessibleMenuItem::childCount() const { return action_ && action_->menu() ? 1 : 0; }

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface* child) const {
    return child && action_ && child->object() == action_->menu() ? 0 : -1;
}

QAccessibleInterface* AccessibleMenuItem::childAt(int, int) const { return nullptr; }

QString AccessibleMenuItem::text(QAccessible::Text t) const {
    if (!action_) return {};
    switch (t) {
        case QAccessible::Name: return withoutmnemonic(action_->text());
        case QAccessible::Description: return action_->statusTip();
        case QAccessible::Accelerator:
            return action_->shortcut().isEmpty() ? mnemonickey(action_->text())
                                                 : action_->shortcut().toString(QKeySequence::NativeText);
        default: return {};
    }
}

QRect AccessibleMenuItem::rect() const {
    if (!isValid()) return {};
    QRect place;
    if (auto* menu = qobject_cast<QMenu*>(owner_.data())) place = menu->actionGeometry(action_);
    if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) place = bar->actionGeometry(action_);
    return place.isNull() ? QRect() : QRect(owner_->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::Role AccessibleMenuItem::role() const {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.disabled = !action_->isEnabled();
    state.invisible = !action_->isVisible() || owner_->isHidden();
    state.checkable = action_->isCheckable();
    state.checked = action_->isChecked();
    state.hasPopup = action_->menu() != nullptr;
    const QAction* active = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(owner_.data())) active = menu->activeAction();
    if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) active = bar->activeAction();
    if (active == action_) state.focused = state.hotTracked = true;
    return state;
}

QStringList AccessibleMenuItem::actionNames() const {
    if (!action_ || !action_->isEnabled() || action_->isSeparator()) return {};
    QStringList names{action_->menu() ? showMenuAction() : pressAction()};
    if (action_->isCheckable()) names << toggleAction();
    return names;
}

void AccessibleMenuItem::doAction(const QString& name) {
    if (!isValid() || !action_->isEnabled()) return;
    if (name == pressAction() || name == toggleAction()) {
        action_->trigger();
        return;
    }
    if (name != showMenuAction() || !action_->menu()) return;
    // Shows the item's menu, or hides it when it is open.
    if (action_->menu()->isVisible()) {
        action_->menu()->hide();
    } else if (auto* menu = qobject_cast<QMenu*>(owner_.data())) {
        menu->setActiveAction(action_);
    } else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) {
        bar->setActiveAction(action_);
    }
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString& name) const {
    const QString keys = text(QAccessible::Accelerator);
    return name == pressAction() && !keys.isEmpty() ? QStringList{keys} : QStringList{};
}
