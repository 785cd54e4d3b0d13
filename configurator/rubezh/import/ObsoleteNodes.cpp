#include "configurator/rubezh/import/ObsoleteNodes.h"

#include <string_view>
#include <unordered_set>

#include "common/host/NodeKinds.h"
#include "configurator/framework/TListNodeData.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhList.h"
#include "configurator/rubezh/import/IdentifierSet.h"

namespace pyratune {

namespace {

// What the records of a file account for, gathered once so that each node is judged without a
// walk over the records.
struct RecordKeys {
  std::unordered_set<LONG> Addresses;  // of the records of the list itself
  IdentifierSet Guids;                 // of the records at every level

  explicit RecordKeys(const rubezh::RubezhConfigList& records) : Guids(records) {
    Addresses.reserve(records.size());
    for (const auto& record : records)
      Addresses.insert(record->Address);
  }

  bool AccountFor(const TCustomNodeData& item) const {
    if (item.Kind == host::node_kind::kZone)
      return Addresses.contains(item.Address);
    const auto* rubezhItem = dynamic_cast<const TRubezhItem*>(&item);
    const std::string_view guid = rubezhItem ? std::string_view(rubezhItem->Guid) : "";
    return !guid.empty() && Guids.Contains(guid);
  }
};

void Collect(const RecordKeys& keys, const TCustomNodeData& node,
             std::vector<TCustomNodeData*>& result) {
  for (TCustomNodeData* child : node.Children()) {
    // A list below a list holds items; it is no item itself.
    if (!dynamic_cast<const TListNodeData*>(child) && !keys.AccountFor(*child))
      result.push_back(child);
    Collect(keys, *child, result);
  }
}

bool HasAncestorIn(const TCustomNodeData& node,
                   const std::unordered_set<const TCustomNodeData*>& nodes) {
  for (const TCustomNodeData* at = node.Parent(); at; at = at->Parent()) {
    if (nodes.contains(at))
      return true;
  }
  return false;
}

}  // namespace

std::vector<TCustomNodeData*> CollectObsoleteNodes(const rubezh::RubezhConfigList& records,
                                                   const TCustomNodeData& list) {
  std::vector<TCustomNodeData*> result;
  // A first import finds the list empty: nothing to judge, and no keys worth gathering.
  if (!list.Children().empty())
    Collect(RecordKeys(records), list, result);
  return result;
}

ObsoleteNodes CollectObsoleteNodes(const TRubezhDrv& driver,
                                   const rubezh::RubezhConfigList& devices,
                                   const rubezh::RubezhConfigList& zones) {
  ObsoleteNodes obsolete;
  if (driver.DevicesNode)
    obsolete.Devices = CollectObsoleteNodes(devices, *driver.DevicesNode);
  if (driver.ZonesNode)
    obsolete.Zones = CollectObsoleteNodes(zones, *driver.ZonesNode);
  return obsolete;
}

std::vector<TCustomNodeData*> OutermostNodes(const ObsoleteNodes& obsolete) {
  std::unordered_set<const TCustomNodeData*> collected(obsolete.Devices.begin(),
                                                       obsolete.Devices.end());
  collected.insert(obsolete.Zones.begin(), obsolete.Zones.end());
  std::vector<TCustomNodeData*> outermost;
  for (const auto* list : {&obsolete.Devices, &obsolete.Zones}) {
    for (TCustomNodeData* node : *list) {
      if (!HasAncestorIn(*node, collected))
        outermost.push_back(node);
    }
  }
  return outermost;
}

int SubtreeSize(const TCustomNodeData& node) {
  int size = 1;
  for (const TCustomNodeData* child : node.Children())
    size += SubtreeSize(*child);
  return size;
}

}  // namespace pyratune
