#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/storage/HostDatabase.h"

namespace host::storage {

// The platform locks held on one database file, shared by every host process that opens it.
// A lock belongs to an owner (a process id and a token naming one lock manager in it). A lock
// whose owning process no longer runs is stale and is dropped by the next request for its
// resource. Thread-safe through HostDatabase.
class LockTable {
 public:
  struct Owner {
    std::int64_t pid;
    std::string token;
  };

  LockTable(std::shared_ptr<HostDatabase> database, Owner owner)
      : database_(std::move(database)), owner_(std::move(owner)) {}

  // Takes the lock on `resource` for this owner; nullopt when a live owner (this one included)
  // already holds it.
  std::optional<std::int64_t> TryAcquire(const std::string& resource, const std::string& request);

  // Releases one of this owner's locks; false when this owner holds no lock with that id.
  bool Release(std::int64_t lockId);

  // Releases every lock of this owner (when it closes).
  void ReleaseAll();

 private:
  std::shared_ptr<HostDatabase> database_;
  Owner owner_;
};

// True while a process with this id runs on this machine.
bool ProcessIsAlive(std::int64_t pid);

}  // namespace host::storage
