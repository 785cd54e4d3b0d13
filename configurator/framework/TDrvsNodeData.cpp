/*
 * Fills the root from the host. GetData asks the core's device tree for the driver nodes of
 * DriverTypeNumber, keeps those its filter passes for the driver-settings kind, and creates one
 * child per node through DriverNodeClass. Each driver's creation adds it to this root's Children.
 */
#include "configurator/framework/TDrvsNodeData.h"

#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "common/host/NodeList.h"
#include "common/log/OutLog.h"
#include "configurator/framework/ConfiguratorCore.h"

namespace pyratune {

namespace {

// Severity passed to the central log when listing the drivers fails.
constexpr std::int32_t kErrorLevel = 2;

// The driver nodes of `driverType` that the tree's filter keeps as driver nodes, in host order.
std::vector<com::ComPtr<IBSubDevice>> DriverNodesOf(IBCore& core, LONG driverType) {
  const com::ComPtr<IBDeviceTree> tree = host::DeviceTreeOf(core);
  com::ComPtr<IBSubDeviceList> drivers;
  host::CheckHost(tree->GetDriverNodes(driverType, drivers.ReleaseAndGetAddressOf()),
                  "IBDeviceTree.GetDriverNodes");
  // The filter is a second interface of the device tree; without it the listing fails with
  // E_NOINTERFACE rather than returning unfiltered nodes.
  const auto filter = tree.As<IBSubDeviceFilter>();
  if (!filter)
    throw host::HostCallError(E_NOINTERFACE, "IBSubDeviceFilter");
  com::ComPtr<IBSubDeviceList> kept;
  host::CheckHost(filter->Filter(drivers.Get(), host::node_kind::kDriverSettings,
                                 kept.ReleaseAndGetAddressOf()),
                  "IBSubDeviceFilter.Filter");
  return host::ListNodes(kept.Get());
}

}  // namespace

void TDrvsNodeData::Create() {
  TListNodeData::Create(nullptr, nullptr, false);
}

void TDrvsNodeData::GetData() {
  TListNodeData::GetData();
  try {
    const com::ComPtr<IBCore> core = ConfiguratorCore();
    // Without a core or a factory the root stays empty and nothing is logged.
    if (!core || !DriverNodeClass)
      return;
    for (const auto& driverNode : DriverNodesOf(*core.Get(), DriverTypeNumber))
      DriverNodeClass->Create(driverNode, this, false);
  } catch (...) {
    logging::OutLog("TDrvsNodeData.GetData", "An error has occurred in TDrvsNodeData.GetData",
                    kErrorLevel);
  }
}

}  // namespace pyratune
