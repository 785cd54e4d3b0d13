#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "host/storage/Sqlite.h"

namespace host::storage {

// One open host database file (SQLite, WAL). Owns the connection that every repository of one
// host core shares.
//
// Locking: `mutex_` guards `connection_`; Use and UseDurably hold it for the whole call, so one
// statement or transaction runs at a time per connection. Callers that also hold the device
// tree's lock take it first (tree -> database), never the other way round. Several processes may
// open one file; SQLite's file locks and the busy time-out serialise their writes.
//
// Durability: ordinary writes (live states and runtime values, rewritten often) use WAL with
// synchronous NORMAL: they survive a crash of the process, a power loss may take the last ones.
// UseDurably writes (commits of the tree, the event journal, locks) are synced to disk before
// they return.
class HostDatabase {
 public:
  // Creates a new database with an empty schema, for its owner only (mode 0600, which its -wal
  // and -shm files take). Throws std::runtime_error when the file exists or cannot be made;
  // nothing is left behind on failure.
  static std::unique_ptr<HostDatabase> Create(const std::filesystem::path& file);
  // Opens an existing database. Throws std::runtime_error with a clear text when the file is
  // missing, is not a host database or cannot be read.
  static std::unique_ptr<HostDatabase> Open(const std::filesystem::path& file);
  // Opens an existing database for reading only, beside a host that may be writing it: it sees
  // what the host has committed, never takes a write lock, and waits at most kReaderPatienceMs for
  // a lock another program holds (then throws, as Open does).
  static std::unique_ptr<HostDatabase> OpenToRead(const std::filesystem::path& file);

  static constexpr int kReaderPatienceMs = 2000;

  const std::filesystem::path& File() const { return file_; }

  // Writes a consistent copy of the database, with what its write-ahead log holds, to the new
  // file `copy`. Throws SqliteError when it cannot.
  void CopyTo(const std::filesystem::path& copy);

  template <class Work>
  decltype(auto) Use(Work&& work) {
    std::lock_guard lock(mutex_);
    return std::forward<Work>(work)(connection_);
  }

  template <class Work>
  decltype(auto) UseDurably(Work&& work) {
    std::lock_guard lock(mutex_);
    const SyncScope full(connection_);
    return std::forward<Work>(work)(connection_);
  }

 private:
  HostDatabase(std::filesystem::path file, Connection::OpenMode mode);
  // Open and OpenToRead: the checks of the file, its connection set up by `prepare`.
  template <class Prepare>
  static std::unique_ptr<HostDatabase> OpenExisting(const std::filesystem::path& file,
                                                    Connection::OpenMode mode, Prepare prepare);

  // Switches the connection to synchronous FULL for its lifetime.
  class SyncScope {
   public:
    explicit SyncScope(Connection& connection);
    ~SyncScope();

   private:
    Connection& connection_;
  };

  std::filesystem::path file_;
  std::mutex mutex_;
  Connection connection_;  // guarded by mutex_
};

}  // namespace host::storage
