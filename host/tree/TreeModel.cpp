/*
 * Holds two NodeTables, the editable working tree and the committed copy of the file, plus live
 * values per node. The constructor and Reload fill them from the repository. Edits touch working_
 * only. Store diffs one driver's working and committed subtrees, writes the difference through the
 * repository, then patches committed_ to match. DiscardChanges copies committed nodes back into
 * working_. Live values of nodes in committed_ are mirrored through the live writer as they
 * change. groupsIndex_ is rebuilt lazily by Groups and reset by operations that can change member
 * lists.
 */
#include "host/tree/TreeModel.h"

#include <algorithm>
#include <future>
#include <stdexcept>

namespace host::tree {

using storage::kNoParent;
using storage::kRootId;
using storage::NodeConfig;
using storage::NodeLive;
using storage::ParamValue;

TreeModel::TreeModel(const std::shared_ptr<storage::HostDatabase>& database,
                     std::shared_ptr<storage::LiveWriter> liveWriter, StateListener onStateChanged)
    : repository_(database),
      liveWriter_(std::move(liveWriter)),
      onStateChanged_(std::move(onStateChanged)) {
  // Both tables take the same load, so working and committed start equal; config is copied into
  // working_ before it is moved into committed_.
  for (auto& node : repository_.LoadAll()) {
    live_.emplace(node.id, std::move(node.live));
    working_.Put(node.id, node.config);
    committed_.Put(node.id, std::move(node.config));
  }
  if (!committed_.Contains(kRootId))
    throw std::runtime_error(database->File().string() + " has no root node");
}

const NodeConfig& TreeModel::Working(LONG id) const {
  const NodeConfig* node = working_.Find(id);
  if (!node)
    throw UnknownNode(id);
  return *node;
}

NodeConfig& TreeModel::Working(LONG id) {
  NodeConfig* node = working_.Find(id);
  if (!node)
    throw UnknownNode(id);
  return *node;
}

NodeLive& TreeModel::Live(LONG id) {
  // Called only to throw UnknownNode for an absent id. live_[id] then makes an empty entry on
  // first use, since CreateChild leaves new nodes without one.
  Working(id);
  return live_[id];
}

bool TreeModel::Contains(LONG id) const {
  std::lock_guard lock(mutex_);
  return working_.Contains(id);
}

// Climbs parents until it reaches the node whose parent is the root. Node 7 under 5, under driver
// 3, under the root gives 3. Throws UnknownNode if any ancestor is absent, and the caller must
// hold mutex_.
LONG TreeModel::DriverIdLocked(LONG id) const {
  const NodeConfig* node = &Working(id);
  if (id == kRootId)
    return kRootId;
  while (node->parent != kRootId) {
    id = node->parent;
    node = &Working(id);
  }
  return id;
}

LONG TreeModel::DriverIdOf(LONG id) const {
  std::lock_guard lock(mutex_);
  return DriverIdLocked(id);
}

LONG TreeModel::DriverTypeOf(LONG id) const {
  std::lock_guard lock(mutex_);
  const LONG driver = DriverIdLocked(id);
  return driver == kRootId ? 0 : Working(driver).driverType;
}

bool TreeModel::IsDriverNode(LONG id) const {
  std::lock_guard lock(mutex_);
  const NodeConfig* node = working_.Find(id);
  return node && node->parent == kRootId;
}

std::vector<LONG> TreeModel::DriverNodes(std::optional<LONG> driverType) const {
  std::lock_guard lock(mutex_);
  std::vector<LONG> drivers = working_.Children(kRootId);
  if (driverType) {
    // Children lists only ids that Put placed and Erase has not removed, so Find returns a node
    // here.
    std::erase_if(drivers, [&](LONG id) { return working_.Find(id)->driverType != *driverType; });
  }
  return drivers;
}

std::vector<LONG> TreeModel::Children(LONG id) const {
  std::lock_guard lock(mutex_);
  Working(id);
  return working_.Children(id);
}

LONG TreeModel::State(LONG id) const {
  std::lock_guard lock(mutex_);
  Working(id);
  const auto found = live_.find(id);
  return found == live_.end() ? 0 : found->second.state;
}

void TreeModel::SetState(LONG id, LONG state) {
  {
    std::lock_guard lock(mutex_);
    // Live throws for an unknown node before anything changes. An unchanged state returns early,
    // so neither the writer nor the listener hears of it.
    NodeLive& live = Live(id);
    if (live.state == state)
      return;
    // A node not stored yet carries its state into the commit that first creates it.
    if (committed_.Contains(id))
      liveWriter_->WriteState(id, state);
    live.state = state;
  }
  // The lock's scope has ended, so the listener may call back into the model without blocking on
  // mutex_.
  if (onStateChanged_)
    onStateChanged_(id, state);
}

std::optional<ParamValue> TreeModel::RuntimeParam(LONG id, const std::string& name) const {
  std::lock_guard lock(mutex_);
  Working(id);
  const auto live = live_.find(id);
  if (live == live_.end())
    return std::nullopt;
  const auto found = live->second.runtime.find(name);
  if (found == live->second.runtime.end())
    return std::nullopt;
  return found->second;
}

void TreeModel::SetRuntimeParam(LONG id, const std::string& name, ParamValue value) {
  std::optional<ParamValue> former;
  // value is moved into the map, so a copy is kept. RestoreRuntimeParam compares against it to
  // tell whether a later call has overwritten it.
  const ParamValue written = value;
  std::future<void> stored;
  {
    std::lock_guard lock(mutex_);
    NodeLive& live = Live(id);
    const auto found = live.runtime.find(name);
    if (found != live.runtime.end())
      former = found->second;
    // Handed over under the lock, so that the file takes the values in the order they were set.
    if (committed_.Contains(id))
      stored = liveWriter_->WriteRuntimeParam(id, name, value);
    live.runtime.insert_or_assign(name, std::move(value));
  }
  // No future means the node is not stored, so the in-memory value is final.
  if (!stored.valid())
    return;
  try {
    // Waited for outside the lock, so other calls proceed while the write completes. On failure
    // the old value is put back and the write's exception rethrown.
    stored.get();
  } catch (...) {
    RestoreRuntimeParam(id, name, written, former);
    throw;
  }
}

void TreeModel::RestoreRuntimeParam(LONG id, const std::string& name, const ParamValue& failed,
                                    const std::optional<ParamValue>& former) {
  std::lock_guard lock(mutex_);
  const auto live = live_.find(id);
  // The node's live entry may have gone meanwhile, through ForgetNodes, Store or Reload; then
  // nothing is restored.
  if (live == live_.end())
    return;
  storage::ParamMap& runtime = live->second.runtime;
  const auto current = runtime.find(name);
  // A value set again meanwhile stays.
  if (current == runtime.end() || current->second != failed)
    return;
  // An empty former means the name had no value before, so the failed one is removed.
  if (former) {
    runtime.insert_or_assign(name, *former);
  } else {
    runtime.erase(name);
  }
}

std::vector<LONG> TreeModel::Members(LONG owner, LONG list) const {
  std::lock_guard lock(mutex_);
  const auto& members = Working(owner).members;
  const auto found = members.find(list);
  return found == members.end() ? std::vector<LONG>{} : found->second;
}

std::vector<LONG> TreeModel::Groups(LONG member, LONG list) const {
  std::lock_guard lock(mutex_);
  Working(member);
  // Built from the whole working tree on first use after a reset. Owner 9, whose list 2 holds 4
  // and 5, adds (2, 9) under both 4 and 5.
  if (!groupsIndex_) {
    groupsIndex_.emplace();
    for (const auto& [owner, config] : working_.All()) {
      for (const auto& [number, members] : config.members) {
        for (const LONG entry : members)
          (*groupsIndex_)[entry].emplace_back(number, owner);
      }
    }
  }
  std::vector<LONG> owners;
  const auto found = groupsIndex_->find(member);
  if (found == groupsIndex_->end())
    return owners;
  // An owner's entries stand together (the index is built one owner at a time), the owners in
  // the table's order.
  for (const auto& [number, owner] : found->second) {
    if (number == list && (owners.empty() || owners.back() != owner))
      owners.push_back(owner);
  }
  // Ascending order regardless of the hash map's iteration order in working_.
  std::sort(owners.begin(), owners.end());
  return owners;
}

void TreeModel::AddMember(LONG owner, LONG list, LONG member) {
  std::lock_guard lock(mutex_);
  // Both lookups throw UnknownNode before the list is touched; operator[] creates the list on the
  // first add.
  Working(member);
  auto& members = Working(owner).members[list];
  if (std::find(members.begin(), members.end(), member) == members.end())
    members.push_back(member);
  groupsIndex_.reset();
}

bool TreeModel::RemoveMember(LONG owner, LONG list, LONG member) {
  std::lock_guard lock(mutex_);
  auto& lists = Working(owner).members;
  const auto found = lists.find(list);
  // erase returns the count removed. Zero means nothing changes, the index included.
  if (found == lists.end() || std::erase(found->second, member) == 0)
    return false;
  // An emptied list is dropped, as DropMembers does, so an empty list and a missing one look the
  // same.
  if (found->second.empty())
    lists.erase(found);
  groupsIndex_.reset();
  return true;
}

LONG TreeModel::CreateChild(LONG parent, LONG kind, LONG argument) {
  std::lock_guard lock(mutex_);
  NodeConfig child;
  child.parent = parent;
  child.kind = kind;
  child.station = Working(parent).station;
  if (parent == kRootId) {
    child.driverType = argument;
  } else {
    child.address = argument;
  }
  // Its live values start empty; their entry is made when a value is first set.
  const LONG id = repository_.AllocateNodeId();
  working_.Put(id, std::move(child));
  return id;
}

void TreeModel::RemoveChild(LONG parent, LONG child) {
  std::lock_guard lock(mutex_);
  Working(parent);
  // Checked before anything is erased, so a wrong pair leaves the tree unchanged.
  if (Working(child).parent != parent) {
    throw HostError(E_INVALIDARG, "node " + std::to_string(child) + " is not a child of node " +
                                      std::to_string(parent));
  }
  std::set<LONG> gone;
  // Each id also goes into gone, so member lists naming any removed node are purged.
  for (const LONG id : working_.Subtree(child)) {
    working_.Erase(id);
    gone.insert(id);
  }
  ForgetNodes(gone);
}

void TreeModel::DiscardChanges(LONG id) {
  std::lock_guard lock(mutex_);
  Working(id);
  std::set<LONG> gone;
  for (const LONG node : working_.Subtree(id)) {
    // Stored nodes are restored below; a node never stored keeps its own values.
    if (node == id || committed_.Contains(node))
      continue;
    // Nodes below id created since the last commit are dropped; id itself stays even when never
    // stored.
    working_.Erase(node);
    gone.insert(node);
  }
  // Put re-links parents too, so a removed stored node reappears under its committed parent.
  for (const LONG node : committed_.Subtree(id))
    working_.Put(node, *committed_.Find(node));
  ForgetNodes(gone);
}

void TreeModel::ForgetNodes(const std::set<LONG>& gone) {
  if (gone.empty())
    return;
  working_.DropMembers(gone);
  for (const LONG id : gone) {
    // Live values of committed nodes stay, since the file still holds those nodes.
    if (!committed_.Contains(id))
      live_.erase(id);
  }
  groupsIndex_.reset();
}

void TreeModel::Store(LONG id) {
  std::lock_guard lock(mutex_);
  // For the root this commits the whole tree, as the root's driver id is itself.
  const LONG top = DriverIdLocked(id);
  const std::vector<LONG> workingIds = working_.Subtree(top);
  const std::set<LONG> kept(workingIds.begin(), workingIds.end());
  std::vector<LONG> removed;
  // Committed nodes absent from the working subtree are written as removed.
  for (const LONG node : committed_.Subtree(top)) {
    if (!kept.contains(node))
      removed.push_back(node);
  }
  std::vector<storage::StoredNode> created;
  std::vector<storage::ConfiguredNode> changed;
  for (const LONG node : workingIds) {
    const NodeConfig& now = *working_.Find(node);
    const NodeConfig* before = committed_.Find(node);
    // A node absent from committed_ is new and is written with the live values it has gathered;
    // one created and given state 2 is stored with state 2.
    if (!before) {
      const auto live = live_.find(node);
      created.push_back({node, now, live == live_.end() ? NodeLive{} : live->second});
    } else if (*before != now) {
      changed.push_back({node, now});
    }
  }
  if (removed.empty() && created.empty() && changed.empty())
    return;

  // If this throws, committed_ stays untouched, so the next Store finds the same differences.
  repository_.StoreChanges(removed, created, changed);

  // The file changed; make the committed tree say the same.
  const std::set<LONG> gone(removed.begin(), removed.end());
  for (const LONG node : removed) {
    committed_.Erase(node);
    live_.erase(node);
  }
  // Keeps committed member lists from naming nodes the file no longer holds.
  committed_.DropMembers(gone);
  for (auto& node : created)
    committed_.Put(node.id, std::move(node.config));
  for (auto& node : changed)
    committed_.Put(node.id, std::move(node.config));
}

void TreeModel::Reload() {
  std::lock_guard lock(mutex_);
  NodeTable stored;
  std::unordered_map<LONG, NodeLive> live;
  for (auto& node : repository_.LoadAll()) {
    // This process's own live values are the newer: it mirrors them as they change.
    const auto own = live_.find(node.id);
    // Nodes this process already knows keep their live values, others take the file's, and nodes
    // gone from the file lose theirs.
    live.emplace(node.id, own == live_.end() ? std::move(node.live) : std::move(own->second));
    stored.Put(node.id, std::move(node.config));
  }
  if (!stored.Contains(kRootId))
    throw std::runtime_error("the database has no root node any more");
  // Assigned only after the root check, so a failed reload leaves the previous tree intact.
  // committed_ takes a copy before stored is moved into working_.
  committed_ = stored;
  working_ = std::move(stored);
  live_ = std::move(live);
  groupsIndex_.reset();
}

}  // namespace host::tree
