#pragma once

#include <optional>
#include <string>

#include "common/host/Core.h"

namespace pyratune {

// Whether a platform of this version is told about a save. Platforms whose version text begins
// "2.0" are; later ones are not. One that gives no version (no IBVersionInfo on its core, or a
// failing call: nullopt) is told as well: telling a platform once too often costs nothing, while
// one left untold keeps the old configuration.
bool TellsPlatformOfSave(const std::optional<std::string>& version);

// The core's version text (IBVersionInfo 3); nullopt when the core offers no version or asking
// fails. Never throws.
std::optional<std::string> PlatformVersion(IBCore& core) noexcept;

// After the user saved: tells the platform through its device tree (method 11, with -1) that the
// configuration of `driverType` changed, when TellsPlatformOfSave says so, under the hourglass.
// Throws HostCallError when the device tree cannot be had or refuses the call.
void TellPlatformOfSave(IBCore& core, LONG driverType);

}  // namespace pyratune
