#pragma once

#include <QTreeWidget>

namespace pyratune {

// A tree-view update bracket: the tree is not repainted until the outermost bracket closes.
class TTreeUpdate {
 public:
  explicit TTreeUpdate(QTreeWidget& tree) : tree_(tree), wasEnabled_(tree.updatesEnabled()) {
    tree_.setUpdatesEnabled(false);
  }
  ~TTreeUpdate() { tree_.setUpdatesEnabled(wasEnabled_); }
  TTreeUpdate(const TTreeUpdate&) = delete;
  TTreeUpdate& operator=(const TTreeUpdate&) = delete;

 private:
  QTreeWidget& tree_;
  const bool wasEnabled_;
};

}  // namespace pyratune
