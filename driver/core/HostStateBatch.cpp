/*
 * Writes node states as they arrive and collects each written node's first zone by id. Finish then
 * recomputes every collected zone once, as the highest state of its members, under that zone's
 * stripe lock.
 */
#include "driver/core/HostStateBatch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"

namespace pyravex {
namespace {

// Member list 1: a zone's devices; a device's groups in it are its zones.
constexpr LONG kZoneMemberList = 1;

}  // namespace

HostStateBatch::HostStateBatch(com::ComPtr<IBDeviceTree> tree, const std::atomic<bool>& active,
                               GroupLocks& groupLocks)
    : tree_(std::move(tree)), active_(active), groupLocks_(groupLocks) {}

void HostStateBatch::SetObjectState(LONG objectId, LONG hostState, bool affectChildren) {
  // Checked on each call, so a batch started while active stops writing as soon as the instance
  // turns inactive; a node missing from the tree is skipped.
  if (!active_ || hostState < 0)
    return;
  if (const com::ComPtr<IBSubDevice> node = host::FindNode(*tree_.Get(), objectId))
    WriteNodeState(*node.Get(), hostState, affectChildren);
}

void HostStateBatch::WriteNodeState(IBSubDevice& node, LONG hostState, bool affectChildren) {
  host::CheckHost(node.SetState(hostState), "IBSubDevice.SetState");
  if (affectChildren) {
    for (const com::ComPtr<IBSubDevice>& child : host::NodeChildren(node))
      WriteNodeState(*child.Get(), hostState, true);
  }
  const std::vector<com::ComPtr<IBSubDevice>> groups = host::NodeGroups(node, kZoneMemberList);
  // try_emplace keeps the first entry for a group id, so a zone with many written members is
  // queued only once.
  if (!groups.empty())
    groups_.try_emplace(host::NodeId(*groups.front().Get()), groups.front());
}

void HostStateBatch::Finish() {
  // exchange empties the map before the loop, so a second Finish writes nothing and a throw midway
  // leaves no groups queued.
  for (const auto& [id, group] : std::exchange(groups_, {})) {
    std::lock_guard lock(groupLocks_.For(id));
    // Starting at 0 means a zone without members is written as 0.
    LONG highest = 0;
    for (const com::ComPtr<IBSubDevice>& member : host::NodeMembers(*group.Get(), kZoneMemberList))
      highest = std::max(highest, host::NodeState(*member.Get()));
    host::CheckHost(group->SetState(highest), "IBSubDevice.SetState");
  }
}

}  // namespace pyravex
