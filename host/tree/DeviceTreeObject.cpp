/*
 * Answers the tree service by turning each call into a TreeModel query and wrapping the ids it
 * returns in fresh node handles or lists. Each method runs its body in HostMethod and clears its
 * out-pointer first, so the caller is left with null whenever a later step throws. Filter, unlike
 * the rest, works only through the contract's interfaces, so it accepts any list, not only one of
 * this host's.
 */
#include "host/tree/DeviceTreeObject.h"

#include "host/base/HostMethod.h"
#include "host/tree/NodeList.h"
#include "host/tree/NodeObject.h"

namespace host::tree {

HRESULT DeviceTreeObject::GetNode(LONG nodeId, IBSubDevice** node) {
  return HostMethod([&] {
    auto& out = OutArgument(node);
    out = nullptr;
    // An unknown id is not an error: the call succeeds and the null set above stays.
    if (model_->Contains(nodeId))
      out = MakeNode(model_, nodeId).Detach();
  });
}

HRESULT DeviceTreeObject::StoreSubtree(IBSubDevice* driverNode) {
  // NodeIdIn rejects a null node, or one from another tree, before anything is stored.
  return HostMethod([&] { model_->Store(NodeIdIn(*model_, driverNode)); });
}

HRESULT DeviceTreeObject::GetDriverNode(LONG driverId, IBSubDevice** node) {
  return HostMethod([&] {
    auto& out = OutArgument(node);
    out = nullptr;
    if (model_->IsDriverNode(driverId))
      out = MakeNode(model_, driverId).Detach();
  });
}

HRESULT DeviceTreeObject::GetDriverList(IBSubDeviceList** drivers) {
  return HostMethod([&] {
    auto& out = OutArgument(drivers);
    out = nullptr;
    // No driver type is given, so every driver node is listed.
    out = MakeNodeList(model_, model_->DriverNodes(std::nullopt)).Detach();
  });
}

HRESULT DeviceTreeObject::ConfigurationChanged(LONG driverType, LONG argument) {
  return HostMethod([&] {
    // Without a listener the report is dropped and the call still succeeds.
    if (onConfigurationChanged_)
      onConfigurationChanged_(driverType, argument);
  });
}

HRESULT DeviceTreeObject::GetDriverNodes(LONG driverType, IBSubDeviceList** drivers) {
  return HostMethod([&] {
    auto& out = OutArgument(drivers);
    out = nullptr;
    out = MakeNodeList(model_, model_->DriverNodes(driverType)).Detach();
  });
}

HRESULT DeviceTreeObject::Filter(IBSubDeviceList* list, LONG number, IBSubDeviceList** result) {
  return HostMethod([&] {
    auto& out = OutArgument(result);
    out = nullptr;
    if (!list)
      throw HostError(E_POINTER, "null list");
    LONG count = 0;
    if (const HRESULT hr = list->GetCount(&count); FAILED(hr))
      throw HostError(hr, "cannot count the list to filter");
    NodeItems kept;
    for (LONG index = 0; index < count; ++index) {
      com::ComPtr<IUnknown> item;
      if (const HRESULT hr = list->GetItem(index, item.ReleaseAndGetAddressOf()); FAILED(hr))
        throw HostError(hr, "cannot read item " + std::to_string(index) + " of the list");
      // A list item that is not a node fails the whole call, and no partial result is returned.
      const auto node = item.As<IBSubDevice>();
      if (!node)
        throw HostError(E_INVALIDARG, "item " + std::to_string(index) + " is not a node");
      LONG kind = 0;
      if (const HRESULT hr = node->GetKind(&kind); FAILED(hr))
        throw HostError(hr, "cannot read the kind of item " + std::to_string(index));
      // Example: items of kinds 26, 3 and 26, filtered by 26, keep items 0 and 2 in that order.
      if (kind == number)
        kept.push_back(node);
    }
    out = com::MakeCom<NodeList>(std::move(kept)).Detach();
  });
}

}  // namespace host::tree
