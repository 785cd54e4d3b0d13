#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/HostDatabase.h"
#include "host/storage/NodeRecord.h"

namespace host::storage {

// Reads and writes the device tree of a host database. Thread-safe through HostDatabase.
class NodeRepository {
 public:
  explicit NodeRepository(std::shared_ptr<HostDatabase> database)
      : database_(std::move(database)) {}

  // Every stored node, parents before their children, children in ascending id. Member entries
  // whose member is not stored are left out.
  std::vector<StoredNode> LoadAll();

  // A node id never handed out before, also across processes sharing the file. Ids rise within
  // one repository; they are unique but not dense (see ReserveIds).
  LONG AllocateNodeId();

  // One commit, in one durable transaction: deletes the `removed` nodes (with everything below
  // them and every member entry naming them), writes the `created` nodes whole (row, parameters,
  // member lists, live values; parents first), then the configuration of the `changed` ones.
  // The live values of a node the file holds are not written: the live writer stores them as they
  // change, and another process sharing the file (a running host) may have changed them since.
  void StoreChanges(const std::vector<LONG>& removed, const std::vector<StoredNode>& created,
                    const std::vector<ConfiguredNode>& changed);

 private:
  // Takes the next block of ids from the file's counter in one write transaction, so that
  // creating thousands of nodes does not write the file once per node. The block doubles with
  // each reservation up to a limit: a session that creates a few nodes leaves at most a few ids
  // unused when it ends, a large import needs a few dozen writes.
  void ReserveIds(Connection& connection);

  std::shared_ptr<HostDatabase> database_;
  // Reserved and not handed out yet: [nextId_, endId_). Used inside database_->Use only, whose
  // lock guards them.
  std::int64_t nextId_ = 0;
  std::int64_t endId_ = 0;
  std::int64_t blockSize_ = 1;
};

}  // namespace host::storage
