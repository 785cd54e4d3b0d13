/*
 * Keeps node configurations by id next to a parent-to-children index. Put and Erase update both
 * maps, so Children and Subtree never scan every node. DropMembers prunes member lists after nodes
 * go.
 */
#include "host/tree/NodeTable.h"

#include <deque>

namespace host::tree {

const storage::NodeConfig* NodeTable::Find(LONG id) const {
  const auto found = nodes_.find(id);
  return found == nodes_.end() ? nullptr : &found->second;
}

storage::NodeConfig* NodeTable::Find(LONG id) {
  const auto found = nodes_.find(id);
  return found == nodes_.end() ? nullptr : &found->second;
}

void NodeTable::Put(LONG id, storage::NodeConfig config) {
  // A node moving to another parent leaves the old parent's set. With an unchanged parent, the
  // insert below finds the id already there.
  if (const auto* existing = Find(id); existing && existing->parent != config.parent)
    children_[existing->parent].erase(id);
  if (config.parent != storage::kNoParent)
    children_[config.parent].insert(id);
  nodes_.insert_or_assign(id, std::move(config));
}

void NodeTable::Erase(LONG id) {
  const auto found = nodes_.find(id);
  if (found == nodes_.end())
    return;
  // When a parent's last child goes, its set goes too, so Children finds no entry rather than an
  // empty one.
  if (const auto siblings = children_.find(found->second.parent); siblings != children_.end()) {
    siblings->second.erase(id);
    if (siblings->second.empty())
      children_.erase(siblings);
  }
  nodes_.erase(found);
}

void NodeTable::DropMembers(const std::set<LONG>& gone) {
  if (gone.empty())
    return;
  for (auto& [id, config] : nodes_) {
    for (auto list = config.members.begin(); list != config.members.end();) {
      std::erase_if(list->second, [&](LONG member) { return gone.contains(member); });
      // erase returns the next list, so the iterator is advanced by hand only when the list stays.
      list = list->second.empty() ? config.members.erase(list) : std::next(list);
    }
  }
}

std::vector<LONG> NodeTable::Children(LONG id) const {
  const auto found = children_.find(id);
  if (found == children_.end())
    return {};
  return {found->second.begin(), found->second.end()};
}

std::vector<LONG> NodeTable::Subtree(LONG top) const {
  std::vector<LONG> subtree;
  if (!Contains(top))
    return subtree;
  // Breadth-first: root 1 with children 2 and 3, and 4 under 2, yields 1, 2, 3, 4.
  std::deque<LONG> pending{top};
  while (!pending.empty()) {
    const LONG id = pending.front();
    pending.pop_front();
    subtree.push_back(id);
    if (const auto found = children_.find(id); found != children_.end())
      pending.insert(pending.end(), found->second.begin(), found->second.end());
  }
  return subtree;
}

}  // namespace host::tree
