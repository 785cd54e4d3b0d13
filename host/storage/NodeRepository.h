#pragma once

#include <string>
#include <vector>

#include <memory>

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

  // A node id never handed out before, also across processes sharing the file.
  LONG AllocateNodeId();

  // Mirrors a live value of a stored node; a node not stored yet is left alone (its live values
  // are written with it by its commit).
  void WriteState(LONG id, LONG state);
  void WriteRuntimeParam(LONG id, const std::string& name, const ParamValue& value);

  // One commit, in one durable transaction: deletes the `removed` nodes (with everything below
  // them and every member entry naming them) and writes the `written` nodes whole (row,
  // parameters, member lists, live values), which come parents first.
  void StoreChanges(const std::vector<LONG>& removed, const std::vector<StoredNode>& written);

 private:
  std::shared_ptr<HostDatabase> database_;
};

}  // namespace host::storage
