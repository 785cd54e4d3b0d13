#pragma once

#include <optional>

#include "configurator/framework/TreeUpdateBracket.h"

class QAction;
class QTreeWidget;

namespace pyratune {

// While the import or the clear changes a driver's subtree: the tree takes no input and is not
// repainted, and actSave is disabled. All of it is undone when the lock ends, however the work
// ended, and actSave is then enabled (the work has changed what is to be saved).
class TreeEditLock {
 public:
  TreeEditLock(QTreeWidget& tree, QAction& save);
  ~TreeEditLock();
  TreeEditLock(const TreeEditLock&) = delete;
  TreeEditLock& operator=(const TreeEditLock&) = delete;

  // Lets the tree paint what has changed so far, then holds its repaints again.
  void RepaintTree();

 private:
  QTreeWidget& tree_;
  QAction& save_;
  std::optional<TreeUpdateBracket> batch_;
};

}  // namespace pyratune
