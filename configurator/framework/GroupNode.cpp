/*
 * Looks up or creates the host node that stands for one member list of a node.
 */
#include "configurator/framework/GroupNode.h"

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"

namespace pyratune {

namespace {

// What create-child takes for a member-list node.
constexpr LONG kMemberNodeArgument = 0;

}  // namespace

com::ComPtr<IBSubDevice> GetGroupNode(LONG list, IBSubDevice& node) {
  if (auto members = host::NodeMembers(node, list); !members.empty())
    return members.front();
  com::ComPtr<IBSubDevice> member =
      host::CreateChildNode(node, host::node_kind::kList, kMemberNodeArgument);
  // Joining the list means later calls find this child as its first member instead of creating
  // another.
  host::JoinMemberList(*member.Get(), list, node);
  return member;
}

}  // namespace pyratune
