/*
 * Answers the host's OPS queries. The number comes from walking the core's device tree on every
 * call, and nothing is cached between calls.
 */
#include "driver/framework/TOPSDeviceClass.h"

#include "common/host/ComMethod.h"
#include "common/host/NodeList.h"
#include "driver/framework/OutValue.h"

namespace pyravex {

HRESULT TOPSDeviceClass::IsOPSClass(VARIANT_BOOL* isOps) {
  return ReturnValue(isOps, VARIANT_TRUE);
}

HRESULT TOPSDeviceClass::GetOPSNumber(LONG* number) {
  return host::ComMethod([&] {
    if (!number)
      return E_POINTER;
    *number = 0;
    if (!Core)
      return S_OK;
    com::ComPtr<IBDeviceTree> tree;
    host::CheckHost(Core->GetDeviceTree(tree.ReleaseAndGetAddressOf()), "IBCore.GetDeviceTree");
    com::ComPtr<IBSubDeviceList> drivers;
    host::CheckHost(tree->GetDriverList(drivers.ReleaseAndGetAddressOf()),
                    "IBDeviceTree.GetDriverList");
    for (const auto& node : host::ListNodes(drivers.Get())) {
      LONG driverType = 0;
      host::CheckHost(node->GetDriverType(&driverType), "IBSubDevice.GetDriverType");
      if (driverType != ClassNumber)
        continue;
      // The first match ends the search; later nodes of the same driver type are never looked at.
      host::CheckHost(node->GetDriverId(number), "IBSubDevice.GetDriverId");
      return S_OK;
    }
    return S_OK;
  });
}

}  // namespace pyravex
