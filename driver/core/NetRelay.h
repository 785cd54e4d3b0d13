#pragma once

#include <string_view>

#include "common/host/Core.h"

namespace pyravex {

// The station number that means "every station" to the host's network service.
inline constexpr LONG kNetTargetAllStations = 0;
// The channel of the driver's relayed command texts: the id its instances accept in
// ReceiveNetString.
inline constexpr LONG kNetChannel = 3;

// Carries `text` over the host's network service to this driver type's device classes on the
// station `target`, on the channel the driver's instances listen to (ReceiveNetString with id 3).
// Throws host::HostCallError when a host call fails.
void SendNetText(IBCore& core, LONG target, std::string_view text);

}  // namespace pyravex
