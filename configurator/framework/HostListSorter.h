#pragma once

#include <vector>

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"

namespace pyratune {

// The host's list sorter, created through COM by its class id. Throws host::HostCallError when it
// cannot be created or does not answer IBSubDeviceListSorter.
com::ComPtr<IBSubDeviceListSorter> CoBSubDeviceListSorter();

// The children of `node` in ascending order of their addresses, as the host's sorter orders them.
// Host failures throw.
std::vector<com::ComPtr<IBSubDevice>> ChildrenByAddress(IBSubDevice& node);

}  // namespace pyratune
