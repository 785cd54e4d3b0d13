/*
 * Builds copies of menu items for another menu. Copy reproduces one item's look and state,
 * recurses through AppendCopies into its sub-menu, and connects the copy's triggered signal to the
 * original's trigger. One GroupCopies map lives for each public call, so copies of items that
 * share a radio group join one new group owned by the target menu, also across sub-menus.
 */
#include "configurator/framework/pages/CopyMenuItem.h"

#include <map>

#include <QActionGroup>
#include <QMenu>

#include "common/log/LogFile.h"

namespace pyratune {

namespace {

// Copies of the radio groups met so far, so that copies of one group's items form one group.
using GroupCopies = std::map<const QActionGroup*, QActionGroup*>;

void AppendCopies(const QMenu& from, QMenu& to, GroupCopies& groups);

QAction* Copy(QAction& item, QMenu& menu, GroupCopies& groups) {
  auto* copy = new QAction(item.icon(), item.text(), &menu);
  copy->setObjectName(item.objectName());
  copy->setSeparator(item.isSeparator());
  copy->setEnabled(item.isEnabled());
  copy->setVisible(item.isVisible());
  copy->setCheckable(item.isCheckable());
  copy->setChecked(item.isChecked());
  copy->setStatusTip(item.statusTip());
  if (const QActionGroup* group = item.actionGroup()) {
    // operator[] inserts a null entry for a group not met before, so the group's first item
    // creates the copied group and its later items reuse it.
    QActionGroup*& groupCopy = groups[group];
    if (!groupCopy) {
      groupCopy = new QActionGroup(&menu);
      groupCopy->setExclusionPolicy(group->exclusionPolicy());
    }
    groupCopy->addAction(copy);
  }
  if (const QMenu* submenu = item.menu()) {
    auto* submenuCopy = new QMenu(submenu->title(), &menu);
    submenuCopy->setObjectName(submenu->objectName());
    AppendCopies(*submenu, *submenuCopy, groups);
    copy->setMenu(submenuCopy);
  } else if (!item.isSeparator()) {
    QObject::connect(copy, &QAction::triggered, &item, &QAction::trigger);
  }
  return copy;
}

void AppendCopies(const QMenu& from, QMenu& to, GroupCopies& groups) {
  for (QAction* item : from.actions()) {
    // The catch is per item, so one failing copy leaves the other items of the menu copied.
    try {
      to.addAction(Copy(*item, to, groups));
    } catch (...) {
      logging::LogText("CopyMenuItem: Exception");
    }
  }
}

}  // namespace

QAction* CopyMenuItem(QAction& item, QMenu& menu) {
  GroupCopies groups;
  return Copy(item, menu, groups);
}

void AppendMenuCopies(const QMenu& from, QMenu& to) {
  GroupCopies groups;
  AppendCopies(from, to, groups);
}

}  // namespace pyratune
