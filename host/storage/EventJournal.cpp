#include "host/storage/EventJournal.h"

namespace host::storage {

std::int64_t EventJournal::Append(LONG objectId, LONG code, DATE eventTime, DATE postedTime) {
  return database_->UseDurably([&](Connection& connection) {
    connection
        .Prepare(
            "INSERT INTO events (object_id, code, event_time, posted_time) VALUES (?, ?, ?, ?)")
        .BindAll(objectId, code, eventTime, postedTime)
        .Run();
    return connection.LastInsertId();
  });
}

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
