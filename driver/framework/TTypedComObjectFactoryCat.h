#pragma once

#include "common/com/InprocServerModule.h"

namespace pyravex {

// The factory of a driver information class: besides the standard registration it registers the
// drivers' component category and marks its class as implementing it, through which the host
// finds the driver.
class TTypedComObjectFactoryCat : public com::CoClassFactory {
 public:
  using CoClassFactory::CoClassFactory;

  // Registers the category (also when unregistering) and sets or removes the class's mark. A
  // failure there is logged and leaves the class's own registration standing.
  void UpdateRegistry(bool registering) override;
};

}  // namespace pyravex
