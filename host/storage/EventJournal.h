#pragma once

#include <cstdint>
#include <vector>

#include <memory>
#include "common/com/Types.h"

#include "host/storage/HostDatabase.h"

namespace host::storage {

struct JournalEntry {
  std::int64_t id = 0;
  LONG objectId = 0;
  LONG code = 0;
  DATE eventTime = 0;   // the time the poster gave the event (local, automation date)
  DATE postedTime = 0;  // when the host took it
};

// Reads the journal of posted events (the live writer appends to it). Thread-safe through
// HostDatabase.
class EventJournal {
 public:
  explicit EventJournal(std::shared_ptr<HostDatabase> database) : database_(std::move(database)) {}

  // The entries whose id is greater than `afterId`, in id order.
  std::vector<JournalEntry> ReadAfter(std::int64_t afterId);

 private:
  std::shared_ptr<HostDatabase> database_;
};

}  // namespace host::storage
