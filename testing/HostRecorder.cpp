/*
 * Subscribes to the host core's change feed and keeps every journal entry and a count of state
 * changes under one mutex. Events and CountEvents call CommitLiveWrites first and only then take
 * the lock, since the feed callback takes that same mutex. StateChanges reads the count without
 * committing.
 */
#include "testing/HostRecorder.h"

#include <algorithm>

namespace pyravex::testkit {

HostRecorder::HostRecorder(host::core::HostCore& core)
    : core_(core), subscription_(core.Subscribe([this](const host::core::HostChange& change) {
        std::lock_guard lock(mutex_);
        if (const auto* entry = std::get_if<host::storage::JournalEntry>(&change))
          events_.push_back(*entry);
        else if (std::holds_alternative<host::core::StateChanged>(change))
          ++stateChanges_;
      })) {}

std::vector<host::storage::JournalEntry> HostRecorder::Events() const {
  core_.CommitLiveWrites();
  std::lock_guard lock(mutex_);
  return events_;
}

std::size_t HostRecorder::CountEvents(LONG objectId, LONG code) const {
  core_.CommitLiveWrites();
  std::lock_guard lock(mutex_);
  // Only entries that match both object and code are counted. Two entries for object 5 with code 3
  // and one with code 4 give 2 for (5, 3).
  return std::count_if(events_.begin(), events_.end(), [&](const auto& entry) {
    return entry.objectId == objectId && entry.code == code;
  });
}

std::size_t HostRecorder::StateChanges() const {
  std::lock_guard lock(mutex_);
  return stateChanges_;
}

}  // namespace pyravex::testkit
