#pragma once

#include <QTreeWidget>

namespace pyratune {

// A tree-view update bracket: the tree is not repainted until the outermost bracket closes.
class TreeUpdateBracket {
 public:
  explicit TreeUpdateBracket(QTreeWidget& tree) : tree_(tree), wasEnabled_(tree.updatesEnabled()) {
    tree_.setUpdatesEnabled(false);
  }
  ~TreeUpdateBracket() { tree_.setUpdatesEnabled(wasEnabled_); }
  TreeUpdateBracket(const TreeUpdateBracket&) = delete;
  TreeUpdateBracket& operator=(const TreeUpdateBracket&) = delete;

 private:
  QTreeWidget& tree_;
  const bool wasEnabled_;
};

}  // namespace pyratune
