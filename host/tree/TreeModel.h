#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/base/HostError.h"
#include "host/storage/LiveWriter.h"
#include "host/storage/NodeRecord.h"
#include "host/storage/NodeRepository.h"
#include "host/tree/NodeTable.h"

namespace host::tree {

// The device tree of one host core: the working tree that the plug-ins see and edit, the
// committed tree that the database file holds, and the nodes' live values.
//
// Edits (name, kind, address, operational flag, parameters, member lists, created and removed
// children) change the working tree only. Store writes the difference between the working and the
// committed subtree of one driver node to the file in one transaction; DiscardChanges copies the
// committed subtree back. Live values (state, runtime parameters) are not edits: they belong to
// the node; those of a stored node go to the live writer as they change (states behind the
// caller, runtime values before SetRuntimeParam returns), those of a node not stored yet are
// written with the node by the commit that first stores it.
//
// Locking: `mutex_` guards every member below it. Every public operation takes it for its whole
// run, including the database writes of a commit (lock order: tree -> database, tree -> live
// writer), except that SetRuntimeParam waits for its write without it. The state listener is
// called after the lock is released, on the caller's thread.
class TreeModel {
 public:
  using StateListener = std::function<void(LONG nodeId, LONG state)>;

  // Loads the committed tree. Throws when the file cannot be read or has no root.
  TreeModel(const std::shared_ptr<storage::HostDatabase>& database,
            std::shared_ptr<storage::LiveWriter> liveWriter, StateListener onStateChanged);

  bool Contains(LONG id) const;

  // Runs `read` on the node's working configuration; throws UnknownNode.
  template <class Reader>
  auto Read(LONG id, Reader&& read) const {
    std::lock_guard lock(mutex_);
    return std::forward<Reader>(read)(Working(id));
  }
  // Lets `edit` change the node's working configuration (not its parent); throws UnknownNode.
  template <class Editor>
  void Edit(LONG id, Editor&& edit) {
    std::lock_guard lock(mutex_);
    std::forward<Editor>(edit)(Working(id));
    groupsIndex_.reset();
  }

  // The driver node a node belongs to: its ancestor (or itself) below the root; the root's is 0.
  LONG DriverIdOf(LONG id) const;
  // The driver type of the node's driver node; 0 for the root.
  LONG DriverTypeOf(LONG id) const;
  // False also for an id that is not in the tree.
  bool IsDriverNode(LONG id) const;
  // The driver nodes (the root's children) in creation order; only those of `driverType` when
  // given.
  std::vector<LONG> DriverNodes(std::optional<LONG> driverType) const;
  // Children in creation order.
  std::vector<LONG> Children(LONG id) const;

  LONG State(LONG id) const;
  void SetState(LONG id, LONG state);
  std::optional<storage::ParamValue> RuntimeParam(LONG id, const std::string& name) const;
  // Returns once the file holds the value; when it cannot be stored, the node keeps its former
  // value (unless it was set again meanwhile) and the failure is thrown.
  void SetRuntimeParam(LONG id, const std::string& name, storage::ParamValue value);

  // Member list `list` of `owner`, in order.
  std::vector<LONG> Members(LONG owner, LONG list) const;
  // The owners whose member list `list` holds `member`, in ascending id.
  std::vector<LONG> Groups(LONG member, LONG list) const;
  // Appends `member` to the list; a node already in it keeps its place.
  void AddMember(LONG owner, LONG list, LONG member);
  // False when `member` was not in the list.
  bool RemoveMember(LONG owner, LONG list, LONG member);

  // A new node below `parent`. Below a driver node or deeper, `argument` is its address (-1: none);
  // below the root the new node is a driver node and `argument` is its driver type. The new node
  // inherits its parent's station. Gives the new id.
  LONG CreateChild(LONG parent, LONG kind, LONG argument);
  // Removes `child` (a child of `parent`) with its subtree and every member entry naming them.
  void RemoveChild(LONG parent, LONG child);

  // Restores the subtree of `id` as last committed: nodes created since are dropped, removed ones
  // come back, edited ones take their stored values. A node never stored keeps its own values and
  // loses everything below it. Member entries in owners outside the subtree are not restored: they
  // are those owners' edits.
  void DiscardChanges(LONG id);

  // Commits the subtree of the driver node that `id` belongs to (the whole tree for the root).
  void Store(LONG id);

  // Takes the tree as the file holds it now, after another process sharing the file (a
  // configuration tool) stored its edits: the working and the committed tree become the file's,
  // edits not stored here are dropped, live values of the nodes that remain are kept.
  void Reload();

 private:
  const storage::NodeConfig& Working(LONG id) const;
  storage::NodeConfig& Working(LONG id);
  storage::NodeLive& Live(LONG id);
  LONG DriverIdLocked(LONG id) const;
  // Puts back the value a failed SetRuntimeParam replaced (nullopt: there was none).
  void RestoreRuntimeParam(LONG id, const std::string& name, const storage::ParamValue& failed,
                           const std::optional<storage::ParamValue>& former);
  // Drops `gone` from every working member list and the live values of nodes no table holds.
  void ForgetNodes(const std::set<LONG>& gone);

  storage::NodeRepository repository_;
  const std::shared_ptr<storage::LiveWriter> liveWriter_;
  const StateListener onStateChanged_;

  mutable std::mutex mutex_;
  NodeTable working_;
  NodeTable committed_;
  std::unordered_map<LONG, storage::NodeLive> live_;
  // member -> (list, owner) of the working tree, built on demand, dropped by every edit.
  mutable std::optional<std::unordered_map<LONG, std::vector<std::pair<LONG, LONG>>>> groupsIndex_;
};

}  // namespace host::tree
