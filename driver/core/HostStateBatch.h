#pragma once

#include <atomic>
#include <map>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"
#include "driver/core/GroupLocks.h"
#include "driver/protocol/StateWriter.h"

namespace pyravex {

// Writes the host states of one notification or one state snapshot to the host's tree: each
// node's state (and its children's, when asked) at once, and the state of each written node's
// first group (a device's first zone, one level up: the highest state of the group's members)
// once per group when the batch finishes, not once per member written.
//
// Nothing is written while the instance is inactive (`active`) or for a negative state. A group's
// maximum is computed under its lock of `groupLocks`, shared by every batch of the instance, so
// that of two batches the one that writes a group's maximum last has read the other's member
// states.
// Throws host::HostCallError when the host fails.
class HostStateBatch final : public StateBatch {
 public:
  HostStateBatch(com::ComPtr<IBDeviceTree> tree, const std::atomic<bool>& active,
                 GroupLocks& groupLocks);

  void SetObjectState(LONG objectId, LONG hostState, bool affectChildren) override;
  void Finish() override;

 private:
  void WriteNodeState(IBSubDevice& node, LONG hostState, bool affectChildren);

  const com::ComPtr<IBDeviceTree> tree_;
  const std::atomic<bool>& active_;
  GroupLocks& groupLocks_;
  std::map<LONG, com::ComPtr<IBSubDevice>> groups_;  // by node id: the groups to finish
};

}  // namespace pyravex
