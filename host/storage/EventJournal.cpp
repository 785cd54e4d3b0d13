/*
 * Reads the journal rows whose id exceeds the given one, under the shared database lock, narrowing
 * object id and code to LONG and reading both times as reals.
 */
#include "host/storage/EventJournal.h"

namespace host::storage {

std::vector<JournalEntry> EventJournal::ReadAfter(std::int64_t afterId) {
  return database_->Use([&](Connection& connection) {
    auto rows = connection.Prepare(
        "SELECT id, object_id, code, event_time, posted_time FROM events WHERE id > ? "
        "ORDER BY id");
    rows.BindAll(afterId);
    std::vector<JournalEntry> entries;
    while (rows.Step()) {
      entries.push_back({rows.Int(0), static_cast<LONG>(rows.Int(1)),
                         static_cast<LONG>(rows.Int(2)), rows.Real(3), rows.Real(4)});
    }
    return entries;
  });
}

}  // namespace host::storage
