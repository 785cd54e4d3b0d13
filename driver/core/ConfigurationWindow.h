#pragma once

#include <string>

#include "common/host/Core.h"

namespace pyravex {

// The lock request that guards the configuration of this driver's devices: a write lock on the
// devices of driver type 268.
std::string ConfigurationLockRequest();

// Shows the configurator (class PyratuneClass, created through CoCreateInstance) for this driver
// type and returns its result: true when the window was shown, false when the platform has no
// database connection. When the core offers locks,
// the window is shown only under the write lock of ConfigurationLockRequest, which is released
// afterwards, also when the window fails; a refused lock shows the lock manager's message in a
// notice captioned "Ошибка!" and returns false. Every other failure throws. Runs on the calling
// host thread, which must have initialised COM, and returns when the window has closed.
bool OpenConfigurationWindow(IBCore& core);

}  // namespace pyravex
