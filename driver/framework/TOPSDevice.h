#pragma once

#include <atomic>

#include "driver/framework/TDriverInst.h"

namespace pyravex {

// The device instance of a security/fire alarm ("OPS") driver: a TDriverInst that also answers the
// marker interface IBCustomOPSDevice, by which the host recognises such a device, and has a place
// for the object-registry handle the host gives at position 19.
class TOPSDevice : public com::ComExtends<TDriverInst, IBCustomOPSDevice> {
 protected:
  // Position 19 keeps the default (nothing); a driver that overrides it keeps the handle here.
  // Written by SetRegistryHandle on a host thread, compared by RegistryDone, which the host's
  // object registry may call on another thread.
  std::atomic<LONG> RegistryHandle{0};
};

}  // namespace pyravex
