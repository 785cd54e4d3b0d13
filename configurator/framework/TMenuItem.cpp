/*
 * A menu entry that mirrors another action: it copies its text, icon, shortcut and enabled state,
 * follows later changes, and triggers that action when chosen.
 */
#include "configurator/framework/TMenuItem.h"

namespace pyratune {

TMenuItem::TMenuItem(QAction& action, QObject* owner) : QAction(owner), action_(&action) {
  FollowAction();
  connect(&action, &QAction::changed, this, &TMenuItem::FollowAction);
  connect(this, &QAction::triggered, &action, &QAction::trigger);
}

// This entry follows no action, so choosing it only emits its own triggered signal.
TMenuItem::TMenuItem(const QString& caption, QObject* owner) : QAction(caption, owner) {}

void TMenuItem::FollowAction() {
  setText(action_->text());
  setIcon(action_->icon());
  setShortcut(action_->shortcut());
  setEnabled(action_->isEnabled());
}

}  // namespace pyratune
