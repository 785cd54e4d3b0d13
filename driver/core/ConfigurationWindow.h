#pragma once

#include <exception>
#include <string>

#include "common/host/Core.h"

namespace pyravex {

// The lock request that guards the configuration of this driver's devices: a write lock on the
// devices of driver type 268.
std::string ConfigurationLockRequest();

// How a configuration window went: the configurator's result, and the failure to release the lock
// after the window closed, if there was one. A lock that stays held does not undo what the
// configurator did, so the result stands whatever the release did.
struct ConfigurationWindowRun {
  bool Shown = false;
  std::exception_ptr ReleaseFailure;
};

// Shows the configurator (class PyratuneClass, created through CoCreateInstance) for this driver
// type; Shown is its result: true when the window was shown, false when the platform has no
// database connection. When the core offers locks, the window is shown only under the write lock
// of ConfigurationLockRequest, which is released afterwards, also when the window fails; a refused
// lock shows the lock manager's message in a notice captioned "Ошибка!" and gives false. A failed
// release after the window returned is handed back in ReleaseFailure; every other failure throws.
// Runs on the calling host thread, which must have initialised COM, and returns when the window
// has closed.
ConfigurationWindowRun OpenConfigurationWindow(IBCore& core);

}  // namespace pyravex
