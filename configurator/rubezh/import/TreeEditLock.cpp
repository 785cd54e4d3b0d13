#include "configurator/rubezh/import/TreeEditLock.h"

#include <QAction>
#include <QTreeWidget>

namespace pyratune {

TreeEditLock::TreeEditLock(QTreeWidget& tree, QAction& save) : tree_(tree), save_(save) {
  save_.setEnabled(false);
  tree_.setEnabled(false);
  batch_.emplace(tree_);
}

TreeEditLock::~TreeEditLock() {
  batch_.reset();
  tree_.setEnabled(true);
  save_.setEnabled(true);
}

void TreeEditLock::RepaintTree() {
  batch_.reset();
  // Painted now: a paint merely requested would find the repaints held again.
  tree_.viewport()->repaint();
  batch_.emplace(tree_);
}

}  // namespace pyratune
