/*
 * Implements a node handle by forwarding each call to the shared TreeModel with the handle's id.
 * Reads go through Read with a projection, configuration changes go through Edit, and state,
 * membership and structure go through their own model calls. Nodes passed in are turned into ids
 * by NodeIdIn, and nodes or lists handed out are fresh handles from MakeNode or MakeNodeList.
 * Out-pointers are cleared first, so a throwing model call leaves the caller with null.
 */
#include "host/tree/NodeObject.h"

#include "host/base/HostMethod.h"
#include "host/tree/NodeList.h"
#include "host/tree/NodeParams.h"

namespace host::tree {

using storage::NodeConfig;

LONG NodeIdIn(const TreeModel& model, IBSubDevice* node) {
  if (!node)
    throw HostError(E_POINTER, "null node");
  // The HRESULT is ignored; `own` stays null for an object that does not answer IHostNode.
  com::ComPtr<IHostNode> own;
  node->QueryInterface(IHostNode::Iid, own.ReleaseAndGetVoidAddressOf());
  // Comparing the model pointer also rejects a node that belongs to another tree of this same
  // host.
  if (!own || own->Model() != &model)
    throw HostError(E_INVALIDARG, "the node does not belong to this device tree");
  return own->NodeId();
}

com::ComPtr<IBSubDevice> MakeNode(const std::shared_ptr<TreeModel>& model, LONG id) {
  // There is no existence check: the model is asked only when a method of the handle runs.
  return com::MakeCom<NodeObject>(model, id);
}

HRESULT NodeObject::GetId(LONG* id) {
  return HostMethod([&] { OutArgument(id) = id_; });
}

HRESULT NodeObject::GetAddress(LONG* address) {
  return HostMethod([&] {
    OutArgument(address) = model_->Read(id_, [](const NodeConfig& node) { return node.address; });
  });
}

HRESULT NodeObject::SetAddress(LONG address) {
  return HostMethod([&] { model_->Edit(id_, [&](NodeConfig& node) { node.address = address; }); });
}

HRESULT NodeObject::GetDriverId(LONG* driverId) {
  return HostMethod([&] { OutArgument(driverId) = model_->DriverIdOf(id_); });
}

HRESULT NodeObject::GetParent(IBSubDevice** parent) {
  return HostMethod([&] {
    auto& out = OutArgument(parent);
    out = nullptr;
    const LONG parentId = model_->Read(id_, [](const NodeConfig& node) { return node.parent; });
    // The root has no parent, so it answers S_OK with a null parent.
    if (parentId != storage::kNoParent)
      out = MakeNode(model_, parentId).Detach();
  });
}

HRESULT NodeObject::GetName(BSTR* name) {
  return HostMethod([&] {
    auto& out = OutArgument(name);
    out = nullptr;
    out = com::Utf8ToBstr(model_->Read(id_, [](const NodeConfig& node) { return node.name; }));
  });
}

HRESULT NodeObject::SetName(BSTR name) {
  return HostMethod([&] {
    // The name is converted before Edit, so the edit callback only moves the finished string in.
    std::string text = com::BstrToUtf8(name);
    model_->Edit(id_, [&](NodeConfig& node) { node.name = std::move(text); });
  });
}

HRESULT NodeObject::GetKind(LONG* kind) {
  return HostMethod([&] {
    OutArgument(kind) = model_->Read(id_, [](const NodeConfig& node) { return node.kind; });
  });
}

HRESULT NodeObject::SetKind(LONG kind) {
  return HostMethod([&] { model_->Edit(id_, [&](NodeConfig& node) { node.kind = kind; }); });
}

HRESULT NodeObject::GetState(LONG* state) {
  return HostMethod([&] { OutArgument(state) = model_->State(id_); });
}

HRESULT NodeObject::SetState(LONG state) {
  return HostMethod([&] { model_->SetState(id_, state); });
}

HRESULT NodeObject::GetRelayTarget(LONG* target) {
  return HostMethod([&] {
    OutArgument(target) = model_->Read(id_, [](const NodeConfig& node) { return node.station; });
  });
}

HRESULT NodeObject::GetDriverType(LONG* driverType) {
  return HostMethod([&] { OutArgument(driverType) = model_->DriverTypeOf(id_); });
}

HRESULT NodeObject::GetChildren(IBSubDeviceList** children) {
  return HostMethod([&] {
    auto& out = OutArgument(children);
    out = nullptr;
    out = MakeNodeList(model_, model_->Children(id_)).Detach();
  });
}

HRESULT NodeObject::SetOperational(VARIANT_BOOL operational) {
  return HostMethod([&] {
    // Any value other than VARIANT_FALSE is stored as true.
    model_->Edit(id_, [&](NodeConfig& node) { node.operational = operational != VARIANT_FALSE; });
  });
}

HRESULT NodeObject::GetGroups(LONG list, IBSubDeviceList** groups) {
  return HostMethod([&] {
    auto& out = OutArgument(groups);
    out = nullptr;
    out = MakeNodeList(model_, model_->Groups(id_, list)).Detach();
  });
}

HRESULT NodeObject::GetMembers(LONG list, IBSubDeviceList** members) {
  return HostMethod([&] {
    auto& out = OutArgument(members);
    out = nullptr;
    out = MakeNodeList(model_, model_->Members(id_, list)).Detach();
  });
}

HRESULT NodeObject::JoinList(LONG list, IBSubDevice* owner) {
  // This is the mirror of AddMember: here the given node is the list's owner and this node is the
  // member.
  return HostMethod([&] { model_->AddMember(NodeIdIn(*model_, owner), list, id_); });
}

HRESULT NodeObject::AddMember(LONG list, IBSubDevice* member) {
  return HostMethod([&] { model_->AddMember(id_, list, NodeIdIn(*model_, member)); });
}

HRESULT NodeObject::RemoveMember(LONG list, IBSubDevice* member) {
  return HostMethod(
      [&] { return model_->RemoveMember(id_, list, NodeIdIn(*model_, member)) ? S_OK : S_FALSE; });
}

HRESULT NodeObject::DiscardChanges() {
  return HostMethod([&] { model_->DiscardChanges(id_); });
}

HRESULT NodeObject::GetParams(IBParams** params) {
  return HostMethod([&] {
    auto& out = OutArgument(params);
    out = nullptr;
    // Checked here because NodeParams looks the node up only on each call; without this check a
    // removed node would still get a params object.
    if (!model_->Contains(id_))
      throw UnknownNode(id_);
    out = com::MakeCom<NodeParams>(model_, id_, NodeParams::Scope::Configuration).Detach();
  });
}

HRESULT NodeObject::CreateChild(LONG kind, LONG argument, IBSubDevice** child) {
  return HostMethod([&] {
    auto& out = OutArgument(child);
    out = nullptr;
    // The model returns the new node's id, and the handle wraps it.
    out = MakeNode(model_, model_->CreateChild(id_, kind, argument)).Detach();
  });
}

HRESULT NodeObject::RemoveChild(IBSubDevice* child) {
  // NodeIdIn only proves that the child belongs to this tree; the direct-child rule is left to the
  // model.
  return HostMethod([&] { model_->RemoveChild(id_, NodeIdIn(*model_, child)); });
}

HRESULT NodeObject::GetRuntimeParams(IBParams** params) {
  return HostMethod([&] {
    auto& out = OutArgument(params);
    out = nullptr;
    if (!model_->Contains(id_))
      throw UnknownNode(id_);
    // This is the same check as in GetParams, but the object reads and writes the runtime values.
    out = com::MakeCom<NodeParams>(model_, id_, NodeParams::Scope::Runtime).Detach();
  });
}

}  // namespace host::tree
