#pragma once

#include <QAction>
#include <QPointer>

namespace pyratune {

// An item of the window's popup menus. An item bound to an action shows the action's caption,
// icon and enabled state and triggers it when chosen, while being shown or hidden on its own (a
// hidden menu item leaves the action's tool button in place). An item without an action carries a
// sub-menu of add commands. ImageIndex is in the menu's image list. Owned by its menu.
class MenuItemAction : public QAction {
  Q_OBJECT

 public:
  MenuItemAction(QAction& action, QObject* owner);
  MenuItemAction(const QString& caption, QObject* owner);

  // The bound action; null for an item without action (or once the action is gone).
  QAction* Action() const { return action_; }

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { imageIndex_ = index; }

 private:
  void FollowAction();

  QPointer<QAction> action_;
  int imageIndex_ = -1;
};

}  // namespace pyratune
