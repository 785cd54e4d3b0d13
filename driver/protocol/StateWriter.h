#pragma once

#include "common/com/Types.h"

namespace pyravex {

// Writes a host state to the node `objectId` (the instance's `SetObjectState`: nothing while the
// instance is inactive, nothing for a negative state, children too when `affectChildren`).
class StateWriter {
 public:
  virtual void SetObjectState(LONG objectId, LONG hostState, bool affectChildren) = 0;

 protected:
  ~StateWriter() = default;
};

}  // namespace pyravex
