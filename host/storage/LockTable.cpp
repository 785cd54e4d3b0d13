/*
 * Keeps one row per locked resource in the database's locks table. TryAcquire reads the current
 * holder, drops it when its process is gone and inserts this owner's row, all in one write
 * transaction. Release and ReleaseAll delete only rows carrying this owner's token. Each call goes
 * through UseDurably on the shared HostDatabase.
 */
#include "host/storage/LockTable.h"

#include <signal.h>

#include <cerrno>

#include "host/base/OleDate.h"

namespace host::storage {

// kill with signal 0 sends nothing and only checks that the process exists. Ids of 0 or below are
// refused because kill would then address process groups.
bool ProcessIsAlive(std::int64_t pid) {
  if (pid <= 0)
    return false;
  // EPERM means the process exists but may not be signalled by this one, so it still counts as
  // alive.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<std::int64_t> LockTable::TryAcquire(const std::string& resource,
                                                  const std::string& request) {
  return database_->UseDurably([&](Connection& connection) -> std::optional<std::int64_t> {
    // A write transaction makes the check and the insert one step, so two processes cannot both
    // find the resource free.
    Transaction transaction(connection);
    auto holder = connection.Prepare("SELECT id, owner_pid FROM locks WHERE resource = ?");
    holder.BindAll(resource);
    if (holder.Step()) {
      const auto heldId = holder.Int(0);
      // A live holder blocks the request even when it is this same owner.
      if (ProcessIsAlive(holder.Int(1)))
        return std::nullopt;
      // The stale row must go before the insert, since resource is UNIQUE.
      connection.Prepare("DELETE FROM locks WHERE id = ?").BindAll(heldId).Run();
    }
    connection
        .Prepare(
            "INSERT INTO locks (resource, request, owner_pid, owner_token, taken_time) "
            "VALUES (?, ?, ?, ?, ?)")
        .BindAll(resource, request, owner_.pid, owner_.token, OleDateNow())
        .Run();
    // Read before the commit, this gives the AUTOINCREMENT id of the row just inserted.
    const auto id = connection.LastInsertId();
    transaction.Commit();
    return id;
  });
}

bool LockTable::Release(std::int64_t lockId) {
  return database_->UseDurably([&](Connection& connection) {
    connection.Prepare("DELETE FROM locks WHERE id = ? AND owner_token = ?")
        .BindAll(lockId, owner_.token)
        .Run();
    // Zero changed rows means the id is unknown or its row carries another owner's token.
    return connection.Changes() > 0;
  });
}

void LockTable::ReleaseAll() {
  database_->UseDurably([&](Connection& connection) {
    connection.Prepare("DELETE FROM locks WHERE owner_token = ?").BindAll(owner_.token).Run();
  });
}

}  // namespace host::storage
