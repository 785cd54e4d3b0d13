#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "host/storage/NodeRecord.h"

namespace host::tree {

// Node configurations by id with an index of each node's children. Not thread-safe: the tree
// model that owns it locks.
class NodeTable {
 public:
  bool Contains(LONG id) const { return nodes_.contains(id); }
  // nullptr when absent.
  const storage::NodeConfig* Find(LONG id) const;
  storage::NodeConfig* Find(LONG id);
  // In no particular order.
  const std::unordered_map<LONG, storage::NodeConfig>& All() const { return nodes_; }

  // Inserts or replaces a node, keeping the children index right.
  void Put(LONG id, storage::NodeConfig config);
  void Erase(LONG id);
  // Takes the nodes `gone` out of every member list; lists left empty go too.
  void DropMembers(const std::set<LONG>& gone);

  // Children in ascending id (creation order).
  std::vector<LONG> Children(LONG id) const;
  // `top` and everything below it, parents before children; empty when `top` is absent.
  std::vector<LONG> Subtree(LONG top) const;

 private:
  // Hashed rather than ordered: nearly every host call looks a node up, and in a tree of
  // thousands of nodes a walk down an ordered tree costs a cache miss per level.
  std::unordered_map<LONG, storage::NodeConfig> nodes_;
  std::unordered_map<LONG, std::set<LONG>> children_;  // parent -> children present in nodes_
};

}  // namespace host::tree
