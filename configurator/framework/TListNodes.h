#pragma once

#include <cstddef>
#include <vector>

namespace pyratune {

class NodeTreeItem;

// An ordered list of tree nodes, not owned: the selected nodes as the window, the tree controller
// and the pages pass them to each other. Whoever receives a list as a page's node list owns the
// list (not the nodes).
class TListNodes {
 public:
  void Add(NodeTreeItem* node) { nodes_.push_back(node); }
  // Removes the last node and gives it; null when the list is empty.
  NodeTreeItem* Pop() {
    if (nodes_.empty())
      return nullptr;
    NodeTreeItem* last = nodes_.back();
    nodes_.pop_back();
    return last;
  }
  std::size_t Count() const { return nodes_.size(); }
  NodeTreeItem* Item(std::size_t index) const { return nodes_.at(index); }

 private:
  std::vector<NodeTreeItem*> nodes_;
};

}  // namespace pyratune
