#pragma once

#include <string>

#include "common/com/ComPtr.h"
#include "common/host/Core.h"

namespace pyratune {

// The host's busy flag (IBAppEnviron 5) for the lifetime of the object: set when it is made,
// cleared however the scope ends, so that a failure never leaves the host believing the
// configurator is still at work. Nested objects (a save while the window is open) leave the flag
// to the outermost one. `caller` names the operation in the log line written when the
// flag cannot be cleared. Throws HostCallError when the flag cannot be set.
class HostBusy {
 public:
  HostBusy(IBCore& core, std::string caller);
  ~HostBusy();
  HostBusy(const HostBusy&) = delete;
  HostBusy& operator=(const HostBusy&) = delete;

 private:
  com::ComPtr<IBAppEnviron> environ_;
  std::string caller_;
};

// The host's application environment (IBCore 5); throws HostCallError when the core has none.
com::ComPtr<IBAppEnviron> AppEnvironOf(IBCore& core);

}  // namespace pyratune
