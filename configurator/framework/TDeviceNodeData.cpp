/*
 * Builds device nodes and writes them to, or removes them from, the host. Create and CreateNewAt
 * both fill OwnerDevice and SubDevice before the common creation. When no host node was given,
 * they make one below the first of parent, owner device or driver that has one, and mark it so its
 * content is not read back. SaveData and DeleteData touch the host only when a host node is
 * present, then fall through to the base, which clears Modified.
 */
#include "configurator/framework/TDeviceNodeData.h"

#include <stdexcept>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/TDrvNodeData.h"

namespace pyratune {

namespace {

// What create-child takes for a device.
constexpr LONG kDeviceArgument = -1;

}  // namespace

void TDeviceNodeData::Create(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                             bool isNew) {
  // A kind that a derived constructor already set stays; only an unset kind takes the device kind.
  if (Kind == 0)
    Kind = host::node_kind::kDevice;
  OwnerDevice = parent ? parent->OwnerDevice : nullptr;
  SubDevice = std::move(subDevice);
  if (!SubDevice)
    CreateHostNode(parent);
  // Chosen before this node joins the parent's children.
  if (parent && isNew && Address == 0)
    Address = parent->GetFreeAddress();
  // Because createdHostNode_ was set for a host node made just above, the common creation skips
  // ReadContent for it.
  TCustomNodeData::Create(SubDevice, parent, isNew);
}

void TDeviceNodeData::CreateAddressed(com::ComPtr<IBSubDevice> subDevice, TCustomNodeData* parent,
                                      bool isNew, LONG address) {
  // A negative address, such as the -1 that list items pass, keeps whatever Address already holds.
  if (address >= 0)
    Address = address;
  Create(std::move(subDevice), parent, isNew);
}

void TDeviceNodeData::CreateNewAt(com::ComPtr<IBSubDevice> subDevice, LONG address,
                                  TCustomNodeData* parent) {
  OwnerDevice = parent ? parent->OwnerDevice : nullptr;
  // Unlike Create, the address is stored even when it is 0, and no free address is looked up.
  Address = address;
  SubDevice = std::move(subDevice);
  if (!SubDevice)
    CreateHostNode(parent);
  TCustomNodeData::Create(SubDevice, parent, true);
}

void TDeviceNodeData::CreateHostNode(TCustomNodeData* parent) {
  if (!parent)
    throw std::invalid_argument("a device without a host node needs a parent");
  SubDevice = host::CreateChildNode(HostParentFor(*parent), Kind, kDeviceArgument);
  createdHostNode_ = true;
}

IBSubDevice& TDeviceNodeData::HostParentFor(const TCustomNodeData& parent) {
  // Search order is the parent's own host node, then the owner device's, then the driver's, so a
  // list without a host node creates devices below its owner.
  if (parent.SubDevice)
    return *parent.SubDevice.Get();
  if (parent.OwnerDevice && parent.OwnerDevice->SubDevice)
    return *parent.OwnerDevice->SubDevice.Get();
  if (parent.Driver && parent.Driver->SubDevice)
    return *parent.Driver->SubDevice.Get();
  throw std::invalid_argument("no host node to create a device below");
}

void TDeviceNodeData::SaveData() {
  // Without a host node nothing is written, but Modified is still cleared.
  if (SubDevice) {
    IBSubDevice& node = *SubDevice.Get();
    host::SetNodeName(node, Name);
    host::SetNodeKind(node, Kind);
    host::SetNodeAddress(node, Address);
  }
  TCustomNodeData::SaveData();
}

void TDeviceNodeData::DeleteData() {
  if (SubDevice) {
    // A host node without a parent stays in place; Modified is cleared either way.
    if (const auto parent = host::NodeParent(*SubDevice.Get()))
      host::RemoveChildNode(*parent.Get(), *SubDevice.Get());
  }
  TCustomNodeData::DeleteData();
}

}  // namespace pyratune
