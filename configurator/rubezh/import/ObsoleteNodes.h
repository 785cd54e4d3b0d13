#pragma once

#include <vector>

#include "configurator/rubezh/reader/RubezhConfig.h"

namespace pyratune {

class TCustomNodeData;
class TRubezhDrv;

// The nodes of `list`'s subtree, in pre-order, that no record of the new file accounts for: a zone
// item whose number is the address of no record of `records` (the flat zone list), any other item
// whose identifier is empty or the identifier of no record at any level. A collected item's
// descendants are looked at too and follow it when collected.
std::vector<TCustomNodeData*> CollectObsoleteNodes(const rubezh::RubezhConfigList& records,
                                                   const TCustomNodeData& list);

// What an import of `devices` and `zones` removes from a driver: device nodes, then zone nodes.
struct ObsoleteNodes {
  std::vector<TCustomNodeData*> Devices;
  std::vector<TCustomNodeData*> Zones;

  bool Empty() const { return Devices.empty() && Zones.empty(); }
};
ObsoleteNodes CollectObsoleteNodes(const TRubezhDrv& driver,
                                   const rubezh::RubezhConfigList& devices,
                                   const rubezh::RubezhConfigList& zones);

// The collected nodes that lie below no other collected node, devices first, in collection order:
// removing these removes every collected node, and no node is removed twice.
std::vector<TCustomNodeData*> OutermostNodes(const ObsoleteNodes& obsolete);

// The node and every node below it.
int SubtreeSize(const TCustomNodeData& node);

}  // namespace pyratune
