#pragma once

#include "common/host/Core.h"

namespace pyravex {

// Creates a host event for `objectId` with `eventCode`, sets its local time and posts it through
// the core's event service. Throws host::HostCallError when a host call fails.
void PostHostEvent(IBCore& core, LONG objectId, LONG eventCode, DATE time);

}  // namespace pyravex
