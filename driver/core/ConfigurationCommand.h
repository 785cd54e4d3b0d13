#pragma once

#include "common/host/Core.h"

namespace pyravex {

// Command 0 of the driver's instance and of its relay: opens the configuration window
// (OpenConfigurationWindow) and returns its result. Any failure other than a refused lock is
// logged for `caller` ("TRubezhR3Net.ExecuteCommand") and reported to the host as event 21 for
// object 0, with the current time. A window that failed gives false; a lock that could not be
// released after the window closed is reported the same way but leaves the window's result.
// Throws only when that event cannot be posted.
bool RunConfigurationCommand(IBCore& core, const char* caller);

}  // namespace pyravex
