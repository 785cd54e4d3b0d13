#pragma once

#include <string>
#include <string_view>

#include "common/com/Types.h"

namespace host::services {

// A platform lock request as the plug-ins write it: one element naming the resource, with its id
// and the lock type, e.g. `<devices id="268" lockType="Write" />` (the devices of driver type
// 268, for writing). This host knows write locks on the devices of a driver type.
struct LockRequest {
  LONG driverType = 0;

  // The name under which the lock is kept: "devices/268".
  std::string Resource() const;
  // The refusal text when another holder has the lock.
  std::string HeldMessage() const;
};

// Throws HostError(E_INVALIDARG) naming what is wrong: not XML, another element, a missing or
// non-numeric id, a lock type other than "Write".
LockRequest ParseLockRequest(std::string_view text);

}  // namespace host::services
