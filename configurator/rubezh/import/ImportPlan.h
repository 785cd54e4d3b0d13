#pragma once

#include <string>
#include <vector>

#include "common/com/Types.h"
#include "configurator/rubezh/reader/RubezhConfig.h"

namespace pyratune {

class TCustomNodeData;
class TRubezhDrv;

// One node as an import would treat it.
struct PlannedNode {
  // The record's kind and address; for a removed node, the node's.
  LONG Kind = 0;
  LONG Address = 0;
  // The name the node has after the import; for a removed node, its name.
  std::string Name;
  std::string Guid;
  // Where the node is, or will be: the names from the list down to its parent, joined by " / ".
  std::string Path;
  // Moved nodes only: where the file puts the node (the import leaves it at Path).
  std::string FilePath;
  // The existing node; null for one the import creates.
  const TCustomNodeData* Node = nullptr;
};

// What an import of a file would do to a driver, worked out by the import's own collection and
// lookups without changing anything.
struct ImportPlan {
  // New nodes, in the order the import creates them.
  std::vector<PlannedNode> Created;
  // Existing nodes that take a record's data (each once), devices before zones.
  std::vector<PlannedNode> Updated;
  // Updated devices whose node sits below another parent than the file gives them; the import
  // updates them where they are.
  std::vector<PlannedNode> Moved;
  // Every node removed, the descendants that go with an obsolete node included, in pre-order.
  std::vector<PlannedNode> Deleted;
};

// The plan of importing `devices` and `zones` (as read from a file) into `driver`, renaming the
// nodes that exist when `rename` is set. Sorts the device records as the import does.
ImportPlan PlanImport(const TRubezhDrv& driver, rubezh::RubezhConfigList& devices,
                      const rubezh::RubezhConfigList& zones, bool rename);

}  // namespace pyratune
