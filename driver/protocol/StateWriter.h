#pragma once

#include <utility>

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

// The states of one list or one snapshot: written one by one, completed together by Finish,
// which writes what depends on several of them (a zone's state is the highest of its members').
class StateBatch : public StateWriter {
 public:
  virtual ~StateBatch() = default;

  // Called once, after the last SetObjectState; also when the list ends early, so that what was
  // written still reaches what depends on it. May throw when the host fails.
  virtual void Finish() = 0;
};

// Runs `write` on the batch, then finishes it, also when `write` throws.
template <class Write>
void WriteInBatch(StateBatch& batch, Write&& write) {
  try {
    std::forward<Write>(write)(batch);
  } catch (...) {
    batch.Finish();
    throw;
  }
  batch.Finish();
}

}  // namespace pyravex
