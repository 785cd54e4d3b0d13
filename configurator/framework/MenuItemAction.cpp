/*
 * Keeps a menu item in step with its bound action: the item copies the action's caption, icon,
 * shortcut and enabled state at creation and on every change. Choosing the item triggers the
 * action.
 */
#include "configurator/framework/MenuItemAction.h"

namespace pyratune {

MenuItemAction::MenuItemAction(QAction& action, QObject* owner) : QAction(owner), action_(&action) {
  FollowAction();
  connect(&action, &QAction::changed, this, &MenuItemAction::FollowAction);
  connect(this, &QAction::triggered, &action, &QAction::trigger);
}

MenuItemAction::MenuItemAction(const QString& caption, QObject* owner) : QAction(caption, owner) {}

void MenuItemAction::FollowAction() {
  setText(action_->text());
  setIcon(action_->icon());
  setShortcut(action_->shortcut());
  setEnabled(action_->isEnabled());
}

}  // namespace pyratune
