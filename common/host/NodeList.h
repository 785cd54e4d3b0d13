#pragma once

#include <vector>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"
#include "common/host/HostCall.h"

namespace host {

// The nodes of a host list, in list order. An item that is not a node fails like a host call.
inline std::vector<com::ComPtr<IBSubDevice>> ListNodes(IBSubDeviceList* list) {
  std::vector<com::ComPtr<IBSubDevice>> nodes;
  if (!list)
    return nodes;
  LONG count = 0;
  CheckHost(list->GetCount(&count), "IBSubDeviceList.GetCount");
  nodes.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (LONG index = 0; index < count; ++index) {
    com::ComPtr<IUnknown> item;
    CheckHost(list->GetItem(index, item.ReleaseAndGetAddressOf()), "IBSubDeviceList.GetItem");
    auto node = item.As<IBSubDevice>();
    if (!node)
      throw HostCallError(E_NOINTERFACE, "IBSubDeviceList item as IBSubDevice");
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace host
