#pragma once

#include "common/com/ComPtr.h"
#include "common/host/DeviceTree.h"

namespace pyratune {

// The host node standing for member list `list` of `node` (a driver's settings, device list, zone
// list): the list's first member, or else a new kind-43 child of `node` entered as that list's
// member. Host failures throw.
com::ComPtr<IBSubDevice> GetGroupNode(LONG list, IBSubDevice& node);

}  // namespace pyratune
