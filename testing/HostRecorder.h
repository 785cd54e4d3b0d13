#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "common/com/Types.h"
#include "host/core/HostCore.h"

namespace pyravex::testkit {

// The state of a host node that nobody has written yet.
inline constexpr LONG kStateNeverWritten = 0;

// What the host was told: every event the journal took and the number of state changes, from the
// host's change feed. The events are read once the core has committed what it held back. Any
// thread; `mutex_` guards the record.
class HostRecorder {
 public:
  explicit HostRecorder(host::core::HostCore& core);

  std::vector<host::storage::JournalEntry> Events() const;
  std::size_t CountEvents(LONG objectId, LONG code) const;
  std::size_t StateChanges() const;

 private:
  host::core::HostCore& core_;
  mutable std::mutex mutex_;
  std::vector<host::storage::JournalEntry> events_;  // guarded by mutex_
  std::size_t stateChanges_ = 0;                     // guarded by mutex_
  host::core::ChangeFeed::Subscription subscription_;
};

}  // namespace pyravex::testkit
