#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/com/ComPtr.h"
#include "common/host/Core.h"
#include "common/host/DeviceTree.h"
#include "common/host/NodeKinds.h"

// Typed access to the host's device tree and node parameters for the plug-ins and the host's own
// commands. Every call's HRESULT goes through host::CheckHost, so a failing host call throws
// host::HostCallError. Safe on any thread that has initialised COM; the host services are
// thread-safe.
namespace host {

com::ComPtr<IBDeviceTree> DeviceTreeOf(IBCore& core);

// The node with that id; empty when the tree has none.
com::ComPtr<IBSubDevice> FindNode(IBDeviceTree& tree, LONG nodeId);
// The driver node of `driverId`; empty when the tree has none.
com::ComPtr<IBSubDevice> FindDriverNode(IBDeviceTree& tree, LONG driverId);
// The driver nodes of driver type `driverType`, in tree order.
std::vector<com::ComPtr<IBSubDevice>> DriverNodes(IBDeviceTree& tree, LONG driverType);
// The settings node of a driver node: its first child of kind node_kind::kDriverSettings; empty
// when it has none.
com::ComPtr<IBSubDevice> FindSettingsNode(IBSubDevice& driverNode);

LONG NodeId(IBSubDevice& node);
LONG NodeKind(IBSubDevice& node);
LONG NodeAddress(IBSubDevice& node);
LONG NodeState(IBSubDevice& node);
std::string NodeName(IBSubDevice& node);
// The id of the driver node the node belongs to.
LONG NodeDriverId(IBSubDevice& node);
LONG NodeDriverType(IBSubDevice& node);
// The station whose host runs the instance that serves the node (its relay target).
LONG NodeStation(IBSubDevice& node);

// The node's parent; empty for the root.
com::ComPtr<IBSubDevice> NodeParent(IBSubDevice& node);

// Configuration edits of a node; the host keeps them until the driver's subtree is committed.
void SetNodeName(IBSubDevice& node, std::string_view name);
void SetNodeKind(IBSubDevice& node, LONG kind);
void SetNodeAddress(IBSubDevice& node, LONG address);
void SetNodeOperational(IBSubDevice& node, bool operational);
// A new child of `node` (IBSubDevice 39); throws when the host gives none.
com::ComPtr<IBSubDevice> CreateChildNode(IBSubDevice& node, LONG kind, LONG argument);
void RemoveChildNode(IBSubDevice& node, IBSubDevice& child);
// Enters `node` in `owner`'s member list `list`.
void JoinMemberList(IBSubDevice& node, LONG list, IBSubDevice& owner);
// Adds `member` to `node`'s member list `list` (IBSubDevice 32); a member already there stays once.
void AddNodeMember(IBSubDevice& node, LONG list, IBSubDevice& member);
// Takes `member` out of `node`'s member list `list` (IBSubDevice 34); nothing when it is not there.
void RemoveNodeMember(IBSubDevice& node, LONG list, IBSubDevice& member);
// Drops the edits of the node's subtree that were not committed (IBSubDevice 37).
void DiscardNodeChanges(IBSubDevice& node);

std::vector<com::ComPtr<IBSubDevice>> NodeChildren(IBSubDevice& node);
// The nodes whose member list `list` holds `node` (for a device and list 1: its zones).
std::vector<com::ComPtr<IBSubDevice>> NodeGroups(IBSubDevice& node, LONG list);
// The members of `node`'s member list `list`.
std::vector<com::ComPtr<IBSubDevice>> NodeMembers(IBSubDevice& node, LONG list);

com::ComPtr<IBParams> NodeParams(IBSubDevice& node);
// The node's runtime parameters (IBSubDeviceEx); throws when the node has none.
com::ComPtr<IBParams> NodeRuntimeParams(IBSubDevice& node);

std::string ReadStringParam(IBParams& params, std::string_view name, std::string_view fallback);
LONG ReadIntParam(IBParams& params, std::string_view name, LONG fallback);
bool ReadFlagParam(IBParams& params, std::string_view name, bool fallback);
void WriteStringParam(IBParams& params, std::string_view name, std::string_view value);
void WriteIntParam(IBParams& params, std::string_view name, LONG value);
void WriteFlagParam(IBParams& params, std::string_view name, bool value);

}  // namespace host
